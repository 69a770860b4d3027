#pragma once
// The file format of our progressive meshes (resource type "ProgressiveMesh").
// Little-endian throughout:
//
//   char     magic[8]            "LUMIPM01"
//   uint32   levelCount          1..kMaxLevels
//   float32  boxMin[3], boxMax[3]   bounds of every level's vertices
//   levelCount times, coarsest first:
//     float32  threshold         the lowest detail (0..1) that shows this level;
//                                0 for the first level, strictly increasing
//     uint32   vertexCount, faceCount   face counts never decrease
//     float32  positions[3 * vertexCount]
//     float32  normals[3 * vertexCount]
//     uint32   indices[3 * faceCount]   clockwise seen from outside
//
// A detail d shows the last level whose threshold is at most d.
#include <cstdint>

namespace rm::pmformat {

inline constexpr char kMagic[8] = {'L', 'U', 'M', 'I', 'P', 'M', '0', '1'};
inline constexpr std::uint32_t kMaxLevels = 64;
inline constexpr std::uint32_t kMaxVertices = 1u << 22;
inline constexpr std::uint32_t kMaxFaces = 1u << 22;

}  // namespace rm::pmformat
