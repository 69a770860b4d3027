/*
 * Manages the pool of digit glyphs that fly between the calendar's slots. For a new month, Claim
 * reserves glyphs for their next links, AdvanceTargets makes the reservations current and marks
 * the unclaimed glyphs as leaving, and AttachToSlot hangs each glyph below its slot frame. Step
 * then runs once per frame by movingflag: moving glyphs glide to the slot's origin and settle,
 * while leaving ones lose their visual in one step and their frame and cell in the next. Colours,
 * blinking and picking find glyphs by their day.
 */
#include "view3d/DigitLinkList.h"

#include <numbers>

#include "platform/Random.h"
#include "view3d/Direct3DRMMaterial.h"
#include "view3d/Direct3DRMMesh.h"

namespace {

// Radians per millisecond: 2 pi / 540 = 0.0116355.
constexpr float kSlotTurnRate = 0.011635526f;    // one turn in 540 ms
constexpr float kCellTurnRate = 0.00043633222f;  // one turn in 14.4 s
constexpr float kArrived = 0.001f;

bool Near(float v) { return v > -kArrived && v < kArrived; }

// A colour component drawn from the runtime's generator.
float RandomComponent() { return static_cast<float>(Rand() % 1000) / 999.0f; }

}  // namespace

// The cell lives on the heap, so the returned reference survives growth of the vector; it ends
// when Step erases the cell.
GlyphCell& CDigitLinkList::Append(std::unique_ptr<GlyphCell> cell) {
  m_cells.push_back(std::move(cell));
  return *m_cells.back();
}

// Takes the free glyph of that number with the second smallest link, or the only one there is.
// With links 3, 7 and 12, successive calls claim 7, then 12, then 3, because a set NextLinkNo
// rules a glyph out. FALSE means that none was free.
BOOL CDigitLinkList::Claim(int number, int link, int day) {
  GlyphCell* a = nullptr;  // smallest CurrentLinkNo
  GlyphCell* b = nullptr;  // second smallest
  for (auto& cell : m_cells) {
    if (cell->Number != number || cell->NextLinkNo != 0) continue;
    // A leaving glyph is on its way out of the scene: claimed, it would become
    // a live digit without a visual.
    if (cell->movingflag == kGlyphLeaving || cell->movingflag == kGlyphDoomed) continue;
    if (!a) {
      a = cell.get();
    } else if (cell->CurrentLinkNo < a->CurrentLinkNo) {
      // The former smallest becomes the second smallest: links met in the order 7, 3 end with a =
      // 3 and b = 7.
      b = a;
      a = cell.get();
    } else if (!b || cell->CurrentLinkNo < b->CurrentLinkNo) {
      b = cell.get();
    }
  }
  GlyphCell* claimed = b ? b : a;
  if (!claimed) return FALSE;
  claimed->NextLinkNo = link;
  claimed->day = day;
  return TRUE;
}

void CDigitLinkList::AdvanceTargets() {
  for (auto& cell : m_cells) {
    // Link 0 means that the glyph holds no slot yet, so it is given its starting turn here before
    // it takes its first one.
    if (cell->CurrentLinkNo == 0) {
      cell->movingflag = kGlyphMoving;
      if (rm::Frame* frame = cell->cellFrame->GetInterface()) {
        frame->AddRotation(D3DRMCOMBINE_BEFORE, 1, 0, 0, std::numbers::pi_v<float> / 2);
        frame->AddRotation(D3DRMCOMBINE_BEFORE, 0, 0, 1, std::numbers::pi_v<float>);
      }
    }
    if (cell->NextLinkNo != 0) {
      cell->CurrentLinkNo = cell->NextLinkNo;
      cell->NextLinkNo = 0;
      cell->movingflag = kGlyphMoving;
      // The glyph may stand for another day now. Without restoring the flags, one caught in the
      // see-through phase would stay that way, so BlinkDay has to be called after this.
      if (cell->blinkFlag) {
        cell->blinkFlag = 0;
        cell->blinkTimer = 0;
        cell->blinkPhase = 1;
        SetRenderFlags(*cell, kShownFlags);
      }
    } else {
      cell->movingflag = kGlyphLeaving;
      cell->CurrentLinkNo = 0;
      // No day matches -1, so a leaving glyph is no longer coloured or set blinking.
      cell->day = -1;
    }
  }
}

// Matches the current link, so it must run after AdvanceTargets. Only the first match is attached;
// link must not be 0, which leaving glyphs carry.
void CDigitLinkList::AttachToSlot(int link, CDirect3DRMFrame* slotFrame, CDirect3DRMFrame* rig) {
  for (auto& cell : m_cells) {
    if (cell->CurrentLinkNo != link) continue;
    slotFrame->AddChild(cell->cellFrame.get());
    cell->slotFrame = slotFrame;
    slotFrame->SetRotation(1, 1, 0, kSlotTurnRate, rig);
    cell->cellFrame->SetRotation(0, 1, 0, kCellTurnRate);
    return;
  }
}

void CDigitLinkList::Step() {
  for (auto it = m_cells.begin(); it != m_cells.end();) {
    GlyphCell& cell = **it;
    switch (cell.movingflag) {
      case kGlyphLeaving:
        DropVisual(cell);
        cell.movingflag = kGlyphDoomed;
        break;
      case kGlyphDoomed:
        // The parent frame must let go of the glyph's frame before the cell is erased, or the
        // frame would stay in the scene.
        if (rm::Frame* frame = cell.cellFrame->GetInterface()) {
          if (rm::Ptr<rm::Frame> parent = frame->GetParent()) parent->DeleteChild(frame);
        }
        it = m_cells.erase(it);
        // erase already returned the following cell; going on to the increment would skip it.
        continue;
      case kGlyphMoving:
        if (cell.blinkFlag) BlinkStep(cell);
        if (MoveStep(cell)) cell.movingflag = kGlyphSettled;
        break;
      case kGlyphSettled:
        if (cell.blinkFlag) BlinkStep(cell);
        break;
      default:
        break;
    }
    ++it;
  }
}

// Sets the speed to a thousandth of the remaining distance, towards the slot's origin: at x = 20
// it is -0.02, at x = 10 only -0.01. The glyph slows down as it comes near, so arrival is judged
// by a tolerance and not by exact zero.
bool CDigitLinkList::MoveStep(GlyphCell& cell) {
  D3DVECTOR p;
  cell.cellFrame->GetPosition(p);
  cell.cellFrame->SetVelocity(-p.x / 1000.0f, -p.y / 1000.0f, -p.z / 1000.0f);
  return Near(p.x) && Near(p.y) && Near(p.z);
}

// The timer counts up while the glyph is shown and down from 200 while it is see-through. With 50
// ms per step and a period of 500, it turns see-through at 550 and is shown again on the fifth
// step after that, at -50.
void CDigitLinkList::BlinkStep(GlyphCell& cell) {
  if (cell.blinkPhase == 1) {
    cell.blinkTimer += m_elapsed;
    if (cell.blinkTimer > m_blinkPeriod) {
      SetRenderFlags(cell, kSeeThroughFlags);
      cell.blinkTimer = 200;
      cell.blinkPhase = -1;
    }
  } else if (cell.blinkPhase == -1) {
    cell.blinkTimer -= m_elapsed;
    if (cell.blinkTimer < 0) {
      SetRenderFlags(cell, kShownFlags);
      cell.blinkTimer = 0;
      cell.blinkPhase = 1;
    }
  }
}

// The first settled glyph leads, and the other settled ones take over its orientation. Their own
// rotations are stopped, so they keep turning with the leader only while this is called again and
// again.
void CDigitLinkList::SyncSettled(CDirect3DRMFrame* rig) {
  auto it = m_cells.begin();
  while (it != m_cells.end() && (*it)->movingflag != kGlyphSettled) ++it;
  if (it == m_cells.end()) return;
  GlyphCell& leader = **it;
  D3DVECTOR cellDir, cellUp, slotDir, slotUp;
  leader.cellFrame->GetOrientation(cellDir, cellUp, rig);
  // slotDir and slotUp are filled only when the leader has a slot; the same test guards their use
  // in the loop.
  if (leader.slotFrame) leader.slotFrame->GetOrientation(slotDir, slotUp);
  for (++it; it != m_cells.end(); ++it) {
    GlyphCell& cell = **it;
    if (cell.movingflag != kGlyphSettled) continue;
    if (cell.slotFrame) cell.slotFrame->SetRotation(0, 0, 0, 0);
    cell.cellFrame->SetRotation(0, 0, 0, 0);
    cell.cellFrame->SetOrientation(cellDir, cellUp, rig);
    if (cell.slotFrame && leader.slotFrame) cell.slotFrame->SetOrientation(slotDir, slotUp);
  }
}

void CDigitLinkList::SetDetail(float detail) {
  for (auto& cell : m_cells) SetCellDetail(*cell, detail);
}

// The visual is built from the mesh at one level of detail, so a new level needs a new builder.
// The day's colour is lost with the old builder and must be set again, and earlier pick keys no
// longer match.
void CDigitLinkList::SetCellDetail(GlyphCell& cell, float detail) {
  if (!cell.mesh) return;
  cell.mesh->SetDetail(detail);
  DropVisual(cell);
  BuildVisual(cell);
}

void CDigitLinkList::BuildVisual(GlyphCell& cell) {
  CDirect3DRMMesh mesh;
  mesh.CreateFromProgressiveMesh(cell.mesh.get());
  auto builder = std::make_unique<CDirect3DRMMeshBuilder3>();
  builder->Create();
  builder->AddMesh(&mesh);
  // The cell owns the builder, and the builder's address is also the key by which DayFromKey
  // recognises a picked glyph.
  cell.builder = std::move(builder);
  cell.offsetFrame->AddVisual(cell.builder.get());
  CDirect3DRMMaterial material;
  material.Create(5.0f);
  if (rm::Material* m = material.GetInterface()) m->SetSpecular(0.2f, 0.2f, 0.2f);
  cell.builder->SetMaterial(&material);
}

void CDigitLinkList::SetDayColor(float red, float green, float blue, int day) {
  for (auto& cell : m_cells) {
    if (cell->day != day || !cell->builder || !cell->builder->GetInterface()) continue;
    cell->builder->GetInterface()->SetColorRGB(red, green, blue);
  }
}

void CDigitLinkList::RandomDayColor(int day) {
  for (auto& cell : m_cells) {
    if (cell->day != day || !cell->builder || !cell->builder->GetInterface()) continue;
    // Separate statements fix the order of the draws; as call arguments their order would be
    // unspecified, and the same random sequence could give other colours.
    const float blue = RandomComponent();
    const float green = RandomComponent();
    const float red = RandomComponent();
    cell->builder->GetInterface()->SetColorRGB(red, green, blue);
  }
}

void CDigitLinkList::RandomFaceColors(int day) {
  for (auto& cell : m_cells) {
    if (cell->day != day || !cell->builder || !cell->builder->GetInterface()) continue;
    rm::MeshBuilder* builder = cell->builder->GetInterface();
    const std::size_t faces = builder->GetFaceCount();
    for (std::size_t i = 0; i < faces; ++i) {
      rm::Face* face = nullptr;
      // A face that cannot be fetched keeps its colour; a fetched one comes with a reference that
      // is released below.
      if (Failed(builder->GetFace(i, &face)) || !face) continue;
      const float blue = RandomComponent();
      const float green = RandomComponent();
      const float red = RandomComponent();
      face->SetColorRGB(red, green, blue);
      face->Release();
    }
  }
}

void CDigitLinkList::BlinkDay(int day) {
  for (auto& cell : m_cells)
    if (cell->day == day) cell->blinkFlag = 1;
}

int CDigitLinkList::DayFromKey(const CDirect3DRMMeshBuilder3* key) const {
  // Without this test a null key would match a leaving glyph whose builder is already gone.
  if (!key) return -1;
  for (const auto& cell : m_cells)
    if (cell->builder.get() == key) return cell->day;
  return -1;
}

void CDigitLinkList::DropVisual(GlyphCell& cell) {
  if (!cell.builder) return;
  // Taken out of the offset frame before the builder is destroyed, so that the scene stops drawing
  // it. A second call finds no builder and does nothing.
  if (rm::Frame* offset = cell.offsetFrame ? cell.offsetFrame->GetInterface() : nullptr)
    offset->DeleteVisual(cell.builder->GetInterface());
  cell.builder.reset();
}

void CDigitLinkList::SetRenderFlags(GlyphCell& cell, DWORD flags) {
  if (cell.builder && cell.builder->GetInterface()) cell.builder->GetInterface()->Enable(flags);
}
