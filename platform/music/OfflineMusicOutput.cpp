/*
 * Borrows a source from Open until Close and, on each Render, pulls separate left and right
 * channels from it and interleaves them for the caller.
 */
#include "platform/music/OfflineMusicOutput.h"

bool COfflineMusicOutput::Open(fluid_settings_t*, IMusicRenderSource* source) {
  m_source = source;
  return source != nullptr;
}

void COfflineMusicOutput::Close() { m_source = nullptr; }

int COfflineMusicOutput::SampleRate() const { return m_source ? m_source->SampleRate() : 0; }

std::vector<float> COfflineMusicOutput::Render(int frames) {
  if (!m_source || frames <= 0) return {};
  std::vector<float> left(frames), right(frames), out(2 * static_cast<std::size_t>(frames));
  m_source->Render(frames, left.data(), right.data());
  for (int i = 0; i < frames; ++i) {
    // Frame 3, for example, fills slots 6 and 7.
    out[2 * i] = left[i];
    out[2 * i + 1] = right[i];
  }
  return out;
}
