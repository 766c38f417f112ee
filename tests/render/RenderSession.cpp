/*
 * Puts the renderer's process-wide state into a known condition for one test and takes it down
 * again afterwards. The constructor clears the shared settings and session state, starts a main
 * work file in a temporary folder, and points the drawing surfaces and window links at members of
 * the session. Records built by the free functions then go in through Add or Put, and the redraw
 * calls draw them on the session's canvas. Because that state is global, only one session can be
 * live at a time.
 */
#include "RenderSession.h"


#include "Session.h"
#include "workfiles/EditSession.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SheetTransform.h"
#include "core/EntityUpdate.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "canvas_core/DxfWriter.h"
#include "render/DrawEntity.h"
#include "render/EntityDrawers.h"
#include "canvas_core/Primitives.h"
#include "workfiles/Colours.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace rendertest {

// The resets come first, so that nothing an earlier test left behind survives into the values set
// below. The members are already constructed when this body runs, which is why Dir() can be used
// here.
RenderSession::RenderSession(float sheetX, float sheetY) {
  ClearSessionState();
  ResetSettings();
  SheetScan.Reset();
  OutlineCache.Reset();
  PrintOutput.Reset();
  DxfExport.Reset();
  DrawSurfaces.Reset();
  MainSession.Links = WindowLinks{};
  Colours.Reset();
  const std::string dir = Dir();
  testsupport::UseProgramFolder(dir);
  Config.MachineNumber = 1;
  Machine.Quadrant = 1;
  Machine.LimitMinX = -5.0f;
  Machine.LimitMaxX = 2500.0f;
  Machine.LimitMinY = -20.0f;
  Machine.LimitMaxY = 1250.0f;
  Machine.MachineFilePrefix = dir + "Mach.";
  Drawing.SheetX = sheetX;
  Drawing.SheetY = sheetY;
  testsupport::StartMainWorkFile(Header(sheetX, sheetY));

  Colours.BackgroundColour = kBackground;
  Colours.GeometryColour = kGeometry;
  Colours.ShapesInsideColour = kInside;
  Colours.ShapesOutsideColour = kOutside;
  Colours.DirectionArrowsColour = kArrows;
  Colours.ProfilingColour = kProfiling;
  Colours.PunchToolingColour = kTooling;
  Colours.PunchCentersColour = kCentres;
  Colours.MachineFunctionsColour = kFunctions;
  Colours.EntityFocusColour = kFocus;
  Colours.MarkedEntityColour = kMarked;
  Colours.InsertTargetColour = kInsert;
  Colours.FirstPunchColour = kFirst;
  Colours.LastPunchColour = kLast;
  Colours.ToolPathColour = kToolPath;
  Colours.BendLinesColour = kBendLines;
  Colours.BendAttachmentsColour = kBendAttached;
  Colours.SheetOutlineColour = kSheetOutline;
  Colours.ContrastColour = kContrast;

  // The whole canvas shows 0 to 1000 both ways, Y up: W / 600 = 1.67 and
  // W / 3 = 333, so the circles of tools are drawn as circles.
  canvas.SetBackColor(kBackground);
  canvas.SetScale(0, 1000, 1000, -1000);
  canvas.SetRecording(true);
  DrawSurfaces.Main = &canvas;
  // The same view as the canvas scale, given as edges: left 0, top 1000, right 1000, bottom 0. The
  // scale gives a left and top with a signed width and height instead.
  MainSession.ViewExtents = {0.0f, 1000.0f, 1000.0f, 0.0f};

  MainSession.Links.PlaceRectangle = [this](CanvasWindow, const std::string& c, double l, double t, double w, double h) {
    // The first use of a control's name creates its entry, hidden and all zero. Placing it leaves
    // Visible as it was.
    Overlay& o = overlays[c];
    o.Left = l;
    o.Top = t;
    o.Width = w;
    o.Height = h;
  };
  MainSession.Links.PlaceLine = [this](CanvasWindow, const std::string& c, double x1, double y1, double x2, double y2) {
    Overlay& o = overlays[c];
    o.X1 = x1;
    o.Y1 = y1;
    o.X2 = x2;
    o.Y2 = y2;
  };
  MainSession.Links.ShowOverlay = [this](CanvasWindow, const std::string& c, bool on) { overlays[c].Visible = on; };
  // A step redraw goes on at once, as after a click.
  MainSession.Links.YieldToEvents = [this] {
    // One entry is made for each wait, an empty string if no status has been printed yet, so the
    // size of stops is the number of waits.
    stops.push_back(status.empty() ? std::string() : status.back());
    MainSession.StepRedrawGo = -1;
  };
  MainSession.Links.Status.Print = [this](double x, double, const std::string& t) {
    // Only text printed at x = 0 is kept; text placed further along the status line is dropped.
    if (x == 0.0) status.push_back(t);
  };
  MainSession.Links.Status.ScaleWidth = [] { return 1000.0; };
  // Each character counts as one unit wide, so a 12-character text takes 12 of the 1000 units.
  MainSession.Links.Status.TextWidth = [](const std::string& t) { return static_cast<double>(t.size()); };
}

RenderSession::~RenderSession() {
  // Closed in the body, while the temporary folder still exists: members are destroyed only after
  // it ends.
  WorkFiles.Main.Close();
  // The links capture this session and DrawSurfaces.Main points at its canvas, so both must be let
  // go before the members are destroyed.
  MainSession.Links = WindowLinks{};
  DrawSurfaces.Reset();
  PrintOutput.Reset();
  DxfExport.Reset();
  ClearSessionState();
  ResetSettings();
  SheetScan.Reset();
}

std::string RenderSession::Dir() const { return folder.path().string() + "/"; }

std::int32_t RenderSession::Add(const core::EntityRecord& record) { return testsupport::AddMainRecord(record); }

core::EntityRecord RenderSession::Record(std::int32_t n) const { return testsupport::MainRecord(n); }

void RenderSession::Put(std::int32_t n, const core::EntityRecord& record) { testsupport::PutMainRecord(n, record); }

core::EntityRecord Header(float sheetX, float sheetY) {
  core::EntityRecord h = testsupport::SheetHeader(sheetX, sheetY);
  h.EndComp = 1;
  return h;
}

core::EntityRecord LineProfile(float x1, float y1, float x2, float y2, std::int16_t side) {
  core::EntityRecord r = testsupport::LineRecord(x1, y1, x2, y2, side);
  // Run after the fields are set. A caller that then changes the tool or parameters updates the
  // record again, as the tests do.
  core::UpdateEntity(r);
  return r;
}

core::EntityRecord ArcProfile(float cx, float cy, float radius, float start, float sweep, std::int16_t side) {
  core::EntityRecord r = testsupport::ArcRecord(cx, cy, radius, start, sweep, side);
  core::UpdateEntity(r);
  return r;
}

core::EntityRecord Punch(float x, float y) {
  core::EntityRecord r = testsupport::PunchRecord(x, y);
  core::UpdateEntity(r);
  return r;
}

core::EntityRecord Reposition(float x, float y, float distance) {
  core::EntityRecord r;
  core::ClearEntity(r);
  r.Type = core::TypeReposition;
  r.Name = "Reposition";
  r.Points[4] = {x, y};
  r.Params[1] = distance;
  core::UpdateEntity(r);
  return r;
}

core::ToolingBlock RoundTool(float diameter, std::int16_t station) {
  core::ToolingBlock t;
  core::ClearToolingBlock(t);
  t.Tooled = -1;
  t.Letter = "A";
  t.Description = "Round";
  t.Sizes[1] = diameter;
  t.StationNumber = station;
  t.StationType = 10;
  return t;
}

std::string DifferenceFromFullRedraw(RenderSession& s, std::int16_t reconnectMoves) {
  // Copied before the redraw, which draws over the same canvas.
  const std::vector<std::uint32_t> drawn = s.canvas.Pixels();
  const bool recording = s.canvas.Recording();
  // Recording is off during the comparison's redraw, so its primitives do not join the log a test
  // may be reading; the earlier setting is then put back.
  s.canvas.SetRecording(false);
  RedrawDrawing(reconnectMoves);
  s.canvas.SetRecording(recording);
  return PixelDifference(drawn, s.canvas.Pixels(), s.canvas.PixelWidth());
}

std::vector<platform::PrimitiveRecord> OfKind(const platform::CanvasDrawing& surface, platform::PrimitiveKind kind) {
  // Copies in the order of the log, empty if the kind was not drawn.
  std::vector<platform::PrimitiveRecord> out;
  for (const platform::PrimitiveRecord& r : surface.Log())
    if (r.kind == kind) out.push_back(r);
  return out;
}

}  // namespace rendertest
