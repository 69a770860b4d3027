#pragma once
// Real database files for the tests: made from caldb/schema.sql as the build
// makes the shipped one, with the engine's own API (the layer never creates files).
#include <string>

namespace lumitest {

// Creates the file (which must not exist) with the tables of the schema; throws
// on failure.
void MakeSchemaDatabase(const std::string& path);

// Runs SQL on the file directly, outside the layer (to set up or to look at raw
// stored values); returns the first column of the first row as text ("" when none).
std::string RawQuery(const std::string& path, const std::string& sql);

}  // namespace lumitest
