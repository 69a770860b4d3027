#pragma once
// A viewport: a camera frame looking through a rectangle of a device. The
// camera looks along its +z axis with its +y axis up; the field is the half
// extent of the larger side at the front clipping plane.
#include <vector>

#include "platform/rm/Device.h"
#include "platform/rm/Frame.h"
#include "platform/rm/SceneWalk.h"

namespace rm {

struct PickRecord {
  Ptr<Visual> visual;
  std::vector<Ptr<Frame>> frames;  // from the scene root down to the frame holding the visual
  std::size_t face = 0;            // the face hit
  Vector position;                 // where, in world co-ordinates
  float depth = 0;                 // along the camera's z axis
};

class PickedArray : public Object {
 public:
  explicit PickedArray(std::vector<PickRecord> picks) : m_picks(std::move(picks)) {}
  const char* GetClassName() const override { return "PickedArray"; }
  std::size_t GetSize() const { return m_picks.size(); }
  // Nearest first.
  const PickRecord& Get(std::size_t index) const { return m_picks[index]; }

 private:
  std::vector<PickRecord> m_picks;
};

class Viewport : public Object {
 public:
  const char* GetClassName() const override { return "Viewport"; }

  // Fills the viewport with the background of the camera's scene (colour and
  // picture, stretched) and empties the Z-buffer (kClear... flags). Clears
  // and renders are drawn when the device is updated.
  HRESULT Clear(DWORD flags);
  HRESULT Render(Frame* frame);
  // The device finds out itself what changed and draws that again; kept for
  // callers that mark areas.
  HRESULT ForceUpdate(int left, int top, int right, int bottom);
  // Every visual under the point (x, y) of the viewport, nearest first (at
  // the same depth, the one drawn last first, as the picture shows it). The ray
  // goes through the centre of that pixel, the one the renderer fills.
  HRESULT Pick(int x, int y, PickedArray** picked);

  HRESULT SetFront(float front);
  HRESULT SetBack(float back);
  HRESULT SetField(float field);
  float GetFront() const { return m_front; }
  float GetBack() const { return m_back; }
  float GetField() const { return m_field; }
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  Ptr<Frame> GetCamera() const { return m_camera; }
  Ptr<Device> GetDevice() const { return m_device; }

 private:
  friend class Engine;
  Viewport(Ptr<Device> device, Ptr<Frame> camera, int x, int y, int width, int height);
  // Half extents of the view at distance 1 along the camera's z axis.
  void Extents(double* sx, double* sy) const;

  Ptr<Device> m_device;
  Ptr<Frame> m_camera;
  int m_x, m_y, m_width, m_height;
  float m_front = 1.0f, m_back = 100.0f, m_field = 0.5f;
  std::vector<SceneVisual> m_visuals;
  std::vector<SceneLight> m_lights;
};

}  // namespace rm
