#include "canvas/Picking.h"

#include <vector>

#include "canvas_core/EntityText.h"
#include "canvas_core/RecordHelpers.h"
#include "canvas_core/StatusBar.h"
#include "core/EndPoints.h"
#include "core/Helpers.h"
#include "render/SheetFurniture.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/QuickPanels.h"
#include "workfiles/SheetTransform.h"

using core::EntityRecord;

namespace {

constexpr std::int16_t kRelative = -1;
constexpr double kFar = 99999.0;
constexpr std::int16_t kAllStations = -999;

constexpr std::int16_t kModeErase = 0;
constexpr std::int16_t kModeNormal = 1;
constexpr std::int16_t kModeHighlight = 2;
constexpr std::int16_t kModeTarget = 4;

// A record whose box holds the click, with the click in its own frame and
// the handle points its type uses.
struct Candidate {
  std::int32_t Record = 0;
  std::int16_t Type = 0;
  double PartX = 0.0, PartY = 0.0;
  std::array<core::PointXY, 6> Points{};
  unsigned Used = 0;  // bit k - 1: Points(k) counts
};

bool Main(const EditSession& s) { return s.Window == CanvasWindow::Main; }

constexpr unsigned kAllPoints = 0x3Fu;
constexpr unsigned PointBit(int k) { return 1u << (k - 1); }

}  // namespace

unsigned PickHandlePoints(std::int16_t type) {
  switch (type) {
    // A punch, a machine function and a custom shape stand at one position:
    // their other points are only copies of it, or left over.
    case core::TypePunch: return PointBit(1) | PointBit(4);
    case core::TypeUndefinedShape:
    case core::TypeCustomShape:
    case core::TypeDwell:
    case core::TypePartChute:
    case core::TypeProgramStop:
    case core::TypeReposition:
    case core::TypeFlipRotate: return PointBit(4);
    default: return kAllPoints;
  }
}

namespace {

// Every record 2 to RecordCount whose box with tooling holds the click, in
// its frame, the scan passing each reposition and flip / rotate after the
// record's own test. The boxes and types are those the store keeps: only a
// record whose box holds the click, or that moves the scan, is read.
std::vector<Candidate> Collect(EditSession& s, double x, double y,
                               const std::function<bool(const EntityRecord&)>& filter) {
  std::vector<Candidate> found;
  // The tooling drawing has no sheet of its own: its canvas is its part frame.
  const bool sheet = Main(s);
  if (sheet) ResetSheetScan();
  const std::vector<core::RecordBox>* boxes = WindowRecordBoxes(s.Window);
  if (boxes == nullptr) return found;
  const core::RecordBox zero;  // a record past the end reads as zero bytes
  // The click in the frame of the scan as it stands; it changes only where
  // the scan passes a flip / rotate.
  double px = x, py = y;
  if (sheet) CanvasToPart(x, y, px, py);
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    const core::RecordBox& b = static_cast<std::size_t>(n) <= boxes->size() ? (*boxes)[static_cast<std::size_t>(n - 1)] : zero;
    if (PointInWindow(b.Low.X, b.Low.Y, b.High.X, b.High.Y, px, py)) {
      const EntityRecord* r = WindowRecordInPlace(s.Window, n);
      if (r != nullptr && filter(*r)) {
        Candidate c;
        c.Record = n;
        c.Type = r->Type;
        c.PartX = px;
        c.PartY = py;
        for (int k = 1; k <= 6; ++k) c.Points[static_cast<std::size_t>(k - 1)] = r->Points[k];
        c.Used = PickHandlePoints(r->Type);
        found.push_back(c);
      }
    }
    if (sheet && (b.Type == core::TypeReposition || b.Type == core::TypeFlipRotate)) {
      const EntityRecord* held = WindowRecordInPlace(s.Window, n);
      if (held == nullptr) continue;
      EntityRecord r = *held;
      StepSheetScan(n, r);
      CanvasToPart(x, y, px, py);
    }
  }
  return found;
}

double Distance(const Candidate& c, const core::PointXY& p) {
  double d = 0.0, angle = 0.0;
  core::XYToPolar(c.PartX - p.X, c.PartY - p.Y, d, angle);
  return d;
}

// The nearest candidate by its six points; an earlier record keeps an
// equal distance. The click was converted into each candidate's frame as
// the scan stood just before it.
std::int32_t Nearest(const std::vector<Candidate>& candidates) {
  if (candidates.empty()) return 0;
  if (candidates.size() == 1) return candidates.front().Record;
  double best = kFar;
  std::int32_t result = 0;
  for (const Candidate& c : candidates) {
    for (int k = 1; k <= 6; ++k) {
      if ((c.Used & PointBit(k)) == 0) continue;
      const double d = Distance(c, c.Points[static_cast<std::size_t>(k - 1)]);
      if (d < best) {
        best = d;
        result = c.Record;
      }
    }
  }
  return result;
}

// The pick's own tie rule: at an equal distance a punch wins over any other
// type, else the later record.
std::int32_t NearestPreferringPunches(const std::vector<Candidate>& candidates) {
  if (candidates.empty()) return 0;
  if (candidates.size() == 1) return candidates.front().Record;
  double best = kFar;
  std::int16_t bestType = -999;
  std::int32_t result = 0;
  for (const Candidate& c : candidates) {
    for (int k = 1; k <= 6; ++k) {
      if ((c.Used & PointBit(k)) == 0) continue;
      const double d = Distance(c, c.Points[static_cast<std::size_t>(k - 1)]);
      if (d < best || (d == best && (c.Type == core::TypePunch || bestType != core::TypePunch))) {
        result = c.Record;
        bestType = c.Type;
        best = d;
      }
    }
  }
  return result;
}

// A multi-part grid of several copies is never drawn highlighted, so there
// is nothing to undo when it is released.
bool IsMultiPartGrid(const EntityRecord& r) {
  return r.Type == core::TypeMultiPart && (r.IntParams[1] >= 2 || r.IntParams[2] >= 2);
}

void Release(EditSession& s, std::int32_t n) {
  EntityRecord r;
  if (!ReadWindowRecord(s.Window, n, r) || IsMultiPartGrid(r)) return;
  // The tooling canvas never redraws a multi-part on its release.
  if (!Main(s) && r.Type == core::TypeMultiPart) return;
  if (r.Type == core::TypeReposition && Main(s)) DrawRepositionMarker(r.Points[3].X, r.Points[3].Y, kModeErase);
  SessionDrawEntity(s, n, r, kModeNormal);
}

void ShowFurniture(EditSession& s, std::int16_t station) {
  if (!Main(s)) return;
  DrawLimits(SheetScan.RepositionOffset, 1);
  DrawClamps(station, SheetScan.RepositionOffset, -1);
}

void ShowIdle(EditSession& s) {
  ShowStatus(s, "M", s.CurrentX, s.CurrentY, kRelative);
  std::int16_t refresh = 0;
  SessionUpdateMenus(s, refresh);
}

// The main drawing's sheet scan after record n; the tooling drawing has no
// sheet of its own.
void ScanTo(EditSession& s, std::int32_t n) {
  if (Main(s)) ScanSheetTo(n);
}

// Restores what a pick changed once its entity is released.
void Restore(EditSession& s) {
  ScanTo(s, s.RecordCount);
  ShowFurniture(s, kAllStations);
  s.PickedEntity = 0;
  if (Main(s)) ClearSheetTransform();
  ShowIdle(s);
}

// A move about to be highlighted is first erased and, on the main canvas,
// joined to the end of the record before it (which may rewrite it).
void JoinMove(EditSession& s, std::int32_t n, EntityRecord& r) {
  if (r.Type != core::TypeMove) return;
  SessionDrawEntity(s, n, r, kModeErase);
  if (Main(s)) ReconnectMove(n, r);
}

void ShowEntity(EditSession& s, const EntityRecord& r, const std::string& text) {
  double px = 0.0, py = 0.0;
  core::GetEntityEndPoint(r, px, py, 1);
  ShowStatus(s, text, px, py, kRelative);
}

void PickLeft(EditSession& s, double x, double y) {
  if (s.PickedEntity > 0) {
    Release(s, s.PickedEntity);
    s.EditingExisting = 0;
    s.PickedEntity = 0;
  }
  const std::vector<Candidate> candidates =
      Collect(s, x, y, [](const EntityRecord& r) { return r.Type <= core::TypeMultiPart; });
  const std::int32_t pick = NearestPreferringPunches(candidates);
  if (pick == 0) {
    ScanTo(s, s.RecordCount);
    s.EditingExisting = 0;
    s.PickedEntity = 0;
    return;
  }
  s.PickedEntity = pick;
  EntityRecord r;
  ReadWindowRecord(s.Window, pick, r);
  const std::int16_t station = r.Tool.Tooled != 0 ? r.Tool.StationNumber : kAllStations;
  ScanTo(s, pick - 1);
  JoinMove(s, pick, r);
  ShowFurniture(s, station);
  SessionDrawEntity(s, pick, r, kModeHighlight);
  if (r.Type == core::TypeReposition && Main(s)) DrawRepositionMarker(r.Points[3].X, r.Points[3].Y, kModeNormal);
  SessionDisableMenus(s);
  ConfigureEntityPopup(s, Main(s) ? "CAM" : "ITooling", r);
  ShowEntity(s, r, EntityText(r));
  // The menu is modal: the chosen command has run when it returns.
  if (s.Links.OpenPopupMenu) s.Links.OpenPopupMenu("PopUpMenu");
  if (s.PickedEntity < 1 || s.EditingExisting != 0) return;
  Release(s, s.PickedEntity);
  Restore(s);
}

void PickRight(EditSession& s) {
  if (s.PickedEntity <= 0) {
    if (Main(s)) ToggleQuickButtons();
    return;
  }
  Release(s, s.PickedEntity);
  ScanTo(s, s.RecordCount);
  ShowFurniture(s, kAllStations);
  s.EditingExisting = 0;
  s.PickedEntity = 0;
  if (Main(s)) ClearSheetTransform();
  ShowIdle(s);
}

// Draws the record in its own frame.
void DrawInFrame(EditSession& s, std::int32_t n, EntityRecord& r, std::int16_t mode) {
  if (Main(s)) BuildSheetTransformAt(n - 1);
  SessionDrawEntity(s, n, r, mode);
}

void Beep(EditSession& s) {
  if (s.Links.Beep) s.Links.Beep();
}

// Makes t the target (insert place or bend line): the previous one drawn
// normally, the new one in the target mode, its name and first point shown.
void TakeTarget(EditSession& s, std::int32_t t, bool reconnect) {
  EntityRecord r;
  if (s.TargetEntity > 0 && ReadWindowRecord(s.Window, s.TargetEntity, r))
    DrawInFrame(s, s.TargetEntity, r, kModeNormal);
  s.TargetEntity = t;
  ReadWindowRecord(s.Window, t, r);
  if (Main(s)) BuildSheetTransformAt(t - 1);
  if (reconnect && r.Type == core::TypeMove) {
    SessionDrawEntity(s, t, r, kModeErase);
    if (Main(s)) ReconnectMove(t, r);
  }
  SessionDrawEntity(s, t, r, kModeTarget);
  ShowEntity(s, r, r.Name.Str());
}

// The tooling window's twin (ConfigureToolingPathPopup): its own path
// window "ITPathForm" and item rules; the old entity drawn normally unless
// it is a multi-part; a move erased and highlighted as it stands; no sheet
// scan, marker, limits or clamps; the status without the datum.
void SelectToolingPathEntity(EditSession& s, std::int32_t n) {
  constexpr const char* kForm = "ITPathForm";
  EntityRecord r;
  if (s.PathEntity > 0 && ReadWindowRecord(s.Window, s.PathEntity, r)) {
    if (r.Type != core::TypeMultiPart) SessionDrawEntity(s, s.PathEntity, r, kModeNormal);
    s.EditingExisting = 0;
  }
  s.PathEntity = n;
  if (!ReadWindowRecord(s.Window, n, r)) return;
  if (r.Type == core::TypeMove) SessionDrawEntity(s, n, r, kModeErase);
  SessionDrawEntity(s, n, r, kModeHighlight);
  ConfigureEntityPopup(s, kForm, r);
  const std::string text = EntityText(r);
  double px = 0.0, py = 0.0;
  core::GetEntityEndPoint(r, px, py, 1);
  ShowStatus(s, text, px, py, 0);
  if (s.Links.SetText) s.Links.SetText(kForm, "Cycription", text);
  if (s.Links.ShowModeless) s.Links.ShowModeless(kForm);
  if (s.Links.OpenFormPopupMenu) s.Links.OpenFormPopupMenu(kForm, "PopUpMenu", 2100, 1800);
}

}  // namespace

std::int32_t FindEntityAtPoint(EditSession& s, double x, double y,
                               const std::function<bool(const EntityRecord&)>& filter) {
  return Nearest(Collect(s, x, y, filter));
}

void PickEntity(EditSession& s, int button, double x, double y) {
  if (Main(s)) HideQuickPanels();
  s.CanvasBusy = -1;
  if (button == 1) {
    PickLeft(s, x, y);
  } else if (button == 2) {
    PickRight(s);
  }
  s.CanvasBusy = 0;
}

void PickBendLine(EditSession& s, int button, double x, double y) {
  if (button != 1) return;
  const std::int32_t a =
      FindEntityAtPoint(s, x, y, [](const EntityRecord& r) { return r.Type == core::TypeBendLine; });
  if (a >= 2 && a <= s.RecordCount) {
    EntityRecord r;
    ReadWindowRecord(s.Window, a, r);
    // A bend line that is itself to be attached is refused.
    const bool refused = s.PickedEntity <= 0 ? r.MarkFlag != 0 : a == s.PickedEntity;
    if (refused) {
      Beep(s);
    } else {
      TakeTarget(s, a, false);
    }
  }
  ScanTo(s, s.RecordCount);
}

void PickInsertPlace(EditSession& s, int button, double x, double y) {
  if (button != 1) return;
  const std::int32_t t =
      FindEntityAtPoint(s, x, y, [](const EntityRecord& r) { return r.Type <= core::TypeMultiPart; });
  if (t >= 2) {
    EntityRecord r;
    ReadWindowRecord(s.Window, t, r);
    const bool refused = s.PickedEntity > 0 ? t == s.PickedEntity : r.MarkFlag != 0;
    if (refused) {
      Beep(s);
    } else {
      TakeTarget(s, t, true);
    }
  }
  ScanTo(s, s.RecordCount);
}

void PickPathEntity(EditSession& s, int button, double x, double y) {
  if (button != 1) return;
  const std::int32_t n =
      FindEntityAtPoint(s, x, y, [](const EntityRecord& r) { return r.Type <= core::TypeMultiPart; });
  if (n >= 2 && n <= s.RecordCount) {
    SelectPathEntity(s, n);
  } else if (Main(s)) {
    ScanSheetTo(s.RecordCount);
  }
}

void SelectPathEntity(EditSession& s, std::int32_t n) {
  if (!Main(s)) {
    SelectToolingPathEntity(s, n);
    return;
  }
  EntityRecord r;
  if (s.PathEntity > 0 && ReadWindowRecord(s.Window, s.PathEntity, r)) {
    if (!IsMultiPartGrid(r)) {
      if (r.Type == core::TypeReposition) DrawRepositionMarker(r.Points[3].X, r.Points[3].Y, kModeErase);
      SessionDrawEntity(s, s.PathEntity, r, kModeNormal);
    }
    s.EditingExisting = 0;
  }
  s.PathEntity = n;
  if (!ReadWindowRecord(s.Window, n, r)) return;
  ScanSheetTo(n - 1);
  JoinMove(s, n, r);
  ShowFurniture(s, kAllStations);
  SessionDrawEntity(s, n, r, kModeHighlight);
  if (r.Type == core::TypeReposition) DrawRepositionMarker(r.Points[3].X, r.Points[3].Y, kModeNormal);
  ConfigureEntityPopup(s, "PathForm", r);
  const std::string text = EntityText(r);
  ShowEntity(s, r, text);
  if (s.Links.SetText) s.Links.SetText("PathForm", "Cycription", text);
  if (s.Links.ShowModeless) s.Links.ShowModeless("PathForm");
  if (s.Links.OpenFormPopupMenu) s.Links.OpenFormPopupMenu("PathForm", "PopUpMenu", 2100, 1800);
}

bool PickLeadEnd(EditSession& s, double x, double y, std::int32_t& record, std::int16_t& end) {
  record = 0;
  end = 0;
  double best = kFar;
  EntityRecord r;
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    if (!ReadWindowRecord(s.Window, n, r)) continue;
    if (r.Type != core::TypeLineProfile && r.Type != core::TypeArcProfile) continue;
    if (!PointInWindow(r.ToolExtents[1].X, r.ToolExtents[1].Y, r.ToolExtents[2].X, r.ToolExtents[2].Y, x, y))
      continue;
    // Every candidate is measured, a single one too: its nearer point
    // decides where the lead goes; a tie keeps the earlier record and point.
    for (std::int16_t which = 1; which <= 2; ++which) {
      double d = 0.0, angle = 0.0;
      const core::PointXY& p = r.Points[which];
      core::XYToPolar(x - p.X, y - p.Y, d, angle);
      if (d < best) {
        best = d;
        record = n;
        end = which;
      }
    }
  }
  return record >= 2 && record <= s.RecordCount;
}
