#pragma once
// The pattern of every wrapper of the 3D view: one owned engine interface
// (nullptr while it holds none), the result of the last call made through it,
// release on destruction, and the raw interface for direct calls (no
// reference added; the caller never releases it).
#include "view3d/D3DTypes.h"

template <class Interface>
class CRmWrapper {
 public:
  CRmWrapper() = default;
  virtual ~CRmWrapper() { ReleaseInterface(); }
  CRmWrapper(const CRmWrapper&) = delete;
  CRmWrapper& operator=(const CRmWrapper&) = delete;

  Interface* GetInterface() const { return m_pInterface; }
  HRESULT GetLastResult() const { return m_hr; }

 protected:
  // Stores the result; TRUE when it is a success.
  BOOL Check(HRESULT hr) {
    m_hr = hr;
    return Succeeded(hr) ? TRUE : FALSE;
  }
  void ReleaseInterface() {
    if (m_pInterface) {
      m_pInterface->Release();
      m_pInterface = nullptr;
    }
  }
  // Takes over a reference handed out by the engine.
  void Adopt(Interface* p) {
    ReleaseInterface();
    m_pInterface = p;
  }
  // The result of a creating call: on success the wrapper holds what it made.
  // `made` is taken by reference, so it is read after the call filled it.
  template <class Made>
  BOOL Take(HRESULT hr, Made*& made) {
    if (!Check(hr)) return FALSE;
    Adopt(made);
    return TRUE;
  }

  Interface* m_pInterface = nullptr;
  HRESULT m_hr = 0;
};
