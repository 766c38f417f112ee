#pragma once
// Drawing one entity record, and the whole main drawing. Every input dialog,
// canvas command, the full redraw, printing, the preview bitmap, the
// off-screen transform preview and the DXF export draw through `DrawEntity`;
// what the output is (the window's canvas, the printer, DXF) is chosen by the
// output flags of the pass, not here.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/CanvasDrawing.h"
#include "workfiles/CanvasRecords.h"

namespace core {
struct EntityRecord;
}
namespace platform {
class CanvasSurface;
}

// Draw modes: what the caller draws. Callers never pass colours.
constexpr std::int16_t kDrawErase = 0;
constexpr std::int16_t kDrawNormal = 1;
constexpr std::int16_t kDrawFocus = 2;
constexpr std::int16_t kDrawMarked = 3;
constexpr std::int16_t kDrawInsertTarget = 4;
constexpr std::int16_t kDrawBendAttached = 5;

// The two colours of one call: the main colour goes to the drawer, the
// second only to the direction arrows.
struct EntityColours {
  long Main = 0;
  long Second = 0;
};

// The colours of a record in a draw mode (the marked flag of a multi-part's
// part and of the record itself included). The record is not changed.
EntityColours ChooseEntityColours(const core::EntityRecord& record, std::int16_t drawMode);

// The pieces of the normal draw mode's main colour, which
// ChooseEntityColours puts together: a record's colour before the marked
// rule, whether a mark flag is drawn marked, and the main colour of the
// two.
long NormalEntityColour(const core::EntityRecord& record);
bool DrawnMarked(std::int16_t markFlag);
long NormalMainColour(long normal, bool marked);
// True when a record of the type drawn in main colour `from` turns into
// the same record drawn in `to` by its pixels of colour `from` taking
// `to` and no other pixel changing, by the colour rules of the drawers
// (the other colours a record is drawn in, and what the main colour
// decides of them), under the view options and colours as they stand.
bool RecolourLeavesOtherColours(std::int16_t type, long from, long to);

// Draws or erases one record on the window. The record number is used only
// by the drawers that expand a library drawing or a multi-part. The record
// is never changed: the drawers read it, or work on a private copy.
void DrawEntity(CanvasWindow window, std::int32_t recordNumber, const core::EntityRecord& record,
                std::int16_t drawMode);
// DrawEntity for a record its caller has already found in view (or on a
// window that does not cull): the view test is not made again.
void DrawEntityInView(CanvasWindow window, std::int32_t recordNumber, const core::EntityRecord& record,
                      std::int16_t drawMode);

// While one is open on a thread, the hits and patterns drawn there on its
// window start from one pass set up at the first of them (the picture, its
// scale, the sheet transform and the view the hit stamps are made for)
// instead of each setting up its own: for a run of records drawn one after
// another that nothing between them can move, resize or turn (the records
// of a multi-part). Renew() after anything that may have (a refresh of the
// window); a step redraw sets up each hit's pass, as without the scope.
// The window's picture keeps its pixel rows for the scope too (see
// platform::CanvasDrawing::KeptRows), renewed with it; not in a step
// redraw, whose waits let the picture be shown.
class KeptHitPass {
 public:
  explicit KeptHitPass(CanvasWindow window);
  ~KeptHitPass();
  KeptHitPass(const KeptHitPass&) = delete;
  KeptHitPass& operator=(const KeptHitPass&) = delete;
  void Renew();

 private:
  CanvasWindow outerWindow_;
  int outerDepth_;
  std::optional<platform::CanvasDrawing::KeptRows> rows_;
};

// True when some part of the record's box with tooling can be seen in the
// main canvas's view window (`ViewExtents`). A sampling: a box narrower than
// a ninth of its own step grid can slip between the samples.
bool IsEntityInView(const core::EntityRecord& record);
// The same under a sheet transform worked out before (`CurrentSheetMap`),
// for a pass that tests many records under one.
struct SheetMap;
bool IsEntityInView(const core::EntityRecord& record, const SheetMap& map);
// The same test for a box with tooling given by its two corners, as
// ToolExtents(1) and ToolExtents(2) hold them.
bool IsToolBoxInView(float x1, float y1, float x2, float y2, const SheetMap& map);
// A rectangle of the part frame that the sheet map takes wholly into the
// main canvas's view (`ViewExtents`), worked out once for a pass that tests
// many boxes under one map, so that most boxes of a view showing them are
// found in view without the sampling. Shows nothing where it cannot be
// told so (a view or map that is not finite).
struct ViewInPartFrame {
  bool Any = false;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // X1 <= X2, Y1 <= Y2
  // True only where IsToolBoxInView is true for the box (under the map and
  // view it was worked out for): where the first sample of the box, which
  // lies between the first corner and that corner less 0.12 of the box's
  // side each way, surely lies in the rectangle. False says nothing.
  bool SurelyShows(float boxX1, float boxY1, float boxX2, float boxY2) const {
    const double bx1 = boxX1, by1 = boxY1;
    const double bx2 = boxX2, by2 = boxY2;
    // A ninth of a side lies between none of it and 0.12 of it, and
    // rounding keeps that order; a side that is not a number fails every
    // comparison.
    const double fx = bx1 - (bx2 - bx1) * 0.12, fy = by1 - (by2 - by1) * 0.12;
    return Any && X1 <= bx1 && bx1 <= X2 && X1 <= fx && fx <= X2 && Y1 <= by1 && by1 <= Y2 && Y1 <= fy && fy <= Y2;
  }
};
ViewInPartFrame PartFrameOfView(const SheetMap& map);
// DrawEntityInView as a function object, for a window's DrawEntityInView
// link: a caller that finds the link holding one knows that the link draws
// with the renderer itself, and may draw through an `InViewRun` in its
// place.
struct RendererDrawInView {
  void operator()(CanvasWindow window, std::int32_t recordNumber, const core::EntityRecord& record,
                  std::int16_t drawMode) const {
    DrawEntityInView(window, recordNumber, record, drawMode);
  }
};

// Records in view drawn one after another on a window, each as
// DrawEntityInView draws it: the same pixels, and the picture's settings,
// current point and tool-path point left as drawing them so leaves them
// once the run ends. The caller gives each record its kind: records of one
// kind (0 or more) are alike in every field but their points and boxes
// (their place); -1 is a record of no kind. A hit whose stamp armed a stamp
// run (drawn in a kept hit pass, as a stamp of its outline, with no
// tool-path line, centre cross or step redraw by punch after it) has the
// hits of its kind drawn next placed as stamps of its outline alone: their
// colours, tool, outline and stamp table are not looked up again. Nothing
// else may be drawn on the window while a run is open; it ends with
// Finish() or at its end of scope.
class InViewRun {
 public:
  InViewRun(CanvasWindow window, std::int16_t drawMode);
  ~InViewRun();
  InViewRun(const InViewRun&) = delete;
  InViewRun& operator=(const InViewRun&) = delete;
  void Draw(std::int32_t recordNumber, const core::EntityRecord& record, int kind);
  // Leaves what the hits placed since the last record drawn on its own
  // would each have left but their pixels.
  void Finish();

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};
// The hits InViewRun placed as stamps of the hit before them, since the start.
long HitsPlacedInRuns();

// True when DrawEntity on the window passes over what the main canvas's
// view cannot show (the main window, unless the pass renders to the move
// preview's buffer or to DXF).
bool CullsToView(CanvasWindow window);

// True when the record is drawn with its punch tooling: tooling is shown
// ("Show &Tooling" or the associative tooling window open) and the record
// has a tool on a punch station or associative tooling (type 10 or more).
bool IsDrawnTooled(const core::EntityRecord& record);

// Repaints the main canvas from the main work file: clears it, fits the
// view to the sheet unless zoomed, draws the sheet furniture and every
// record in order, keeping the sheet scan in step; in a step redraw stops
// after each entity (by entity) or each hit (by punch). With the flag
// non-zero every forced move is first joined to the record before it.
void RedrawDrawing(std::int16_t reconnectMoves);
// RedrawDrawing after a marking: where the last redraw drew its records
// on threads and nothing but mark flags was written since (the same
// picture, view and settings), the records whose marks changed are not
// drawn again: what that redraw worked out for them is recoloured and the
// records painted again, with the pixels a full redraw leaves.
void RedrawMarks(std::int16_t reconnectMoves);
// True when the last RedrawDrawing recoloured the records the redraw
// before it drew, instead of drawing them.
extern bool RedrawRecoloured;
// Brings the main canvas up to the main work file's records as they
// stand, with the pixels RedrawDrawing would leave: where the picture is
// as the last redraw left it (nothing else drawn on it since, nor a
// setting it was drawn under changed, the view the same) and a few
// records were written since, only the region their drawings covered
// before and after is drawn again over it (with the tool path shown, the
// lines into them and into the record after each too), every record and
// the sheet that meet it drawn in the full redraw's order; else
// RedrawDrawing.
void RedrawChanges(std::int16_t reconnectMoves);
// The records the last RedrawChanges drew over its region, -1 when it
// drew the whole drawing.
extern std::int32_t RegionRecordsDrawn;
// The records whose own boxes the last RedrawChanges set against its
// region (those of the blocks of records about it), -1 when it drew the
// whole drawing.
extern std::int32_t RegionRecordsTried;
// The drawing threads the last RedrawChanges drew its region's records on
// (1 when it drew them in order), 0 when it drew the whole drawing or its
// region lay off the canvas.
extern int RegionThreadsUsed;
// The rectangles of pixels the last RedrawChanges copied over the canvas,
// each its corners (x1, y1, x2, y2), none when it drew the whole drawing.
extern std::vector<std::array<int, 4>> RegionRectanglesCopied;
// The change count of the main canvas's picture while RedrawChanges may
// draw a region over it and drawing on the window goes to it, else 0.
unsigned long KeptPicturePaints(CanvasWindow window);
// After DrawEntity drew the record on the main window's picture, whose
// count was `paintsBefore` (KeptPicturePaints): a record drawn in the
// focus colour or erased (which draw no tool-path line) changed only the
// pixels around its box, which the next RedrawChanges draws again; any
// other drawing lets it draw no region over the picture.
void NoteDrawnOverKeptPicture(const core::EntityRecord& record, std::int16_t drawMode, unsigned long paintsBefore);
// True when the redraw of the main work file's records as they stand
// (joining forced moves where `reconnectMoves`) writes no record, reads no
// record but the one it draws and no other file, and waits for nothing the
// user does: it then only reads the records and draws.
bool RedrawLeavesRecordsAlone(std::int16_t reconnectMoves);
// The record pass of the full redraw on its own: records 2 to RecordCount
// drawn on the main window's picture in order, each Reposition and
// Flip / Rotate stepping the sheet scan (which the caller has reset) and
// storing its limits in the record. The preview bitmap draws with it.
void DrawMainRecords(std::int16_t reconnectMoves);
// The threads the record pass of the full redraw draws on (and its whole
// read of the records is taken on): 0 as the machine has them (a drawing
// of fewer than kThreadedRedrawRecords records on one), 1 on one, more in
// that many parts and bands whatever the drawing's size. Any number
// leaves the same pixels.
extern int RedrawThreads;
constexpr std::int32_t kThreadedRedrawRecords = 2000;
// True for the record types whose drawers keep no state between records
// but the thread's own (its caches, the tool-path point, the shape outline
// flag) and read no other record.
bool RecordTypeDrawsOnItsOwn(std::int16_t type);
// The threads a drawing of about `records` records on the main canvas's
// picture may be spread over now, by the rules of the record pass: 1 when
// it must be drawn in order on one (a step redraw, a refresh between
// records, tool-path lines, a picture that logs its primitives, a print, an
// export, within a drawing on threads ...). Asked on the main thread.
int MainPictureThreads(std::int64_t records);
// Runs draw(0) .. draw(stretches - 1) on the drawing threads, each into a
// deferred drawing of the main canvas's picture `surface` (as every drawing
// of the main canvas on that thread then goes), with its own hit pass,
// tool-path point, shape outline flag and library drawing state, then
// paints them into the picture in order: the pixels, the picture's
// settings, the tool-path point and the outline flag come out as drawing
// the stretches in order on one thread leaves them. Only records that
// `DrawsOnAThread` may be drawn so.
void DrawStretchesOnThreads(platform::CanvasSurface& surface, int threads, int stretches,
                            const std::function<void(int)>& draw);
// The threads the last drawing in stretches was spread over (0 before any).
extern int StretchThreadsUsed;
// The threads the last record pass drew on (1 when it drew in order).
extern int RedrawThreadsUsed;
// True (the default) when the record pass tries only the records the grid
// of the work file's tooling boxes finds near the view; false, every
// record. Either leaves the same pixels.
extern bool RedrawTriesRecordsNearView;
// The records the last record pass tried (drew, or tested against the view).
extern std::int32_t RedrawRecordsTried;
// True (the default) when the saved preview picture (a bitmap render)
// leaves out the inner hits of a pattern that fall in the pixel of the hit
// drawn before them; false, it draws every hit as the canvas does.
extern bool PreviewLeavesOutHits;
// True (the default) when the preview steps over a run of such hits that
// it can tell lie in that pixel without working out where each falls;
// false, it asks of each. Either leaves the same picture.
extern bool PreviewSkipsRunsOfHits;
// How often the redraw read the main drawing's records whole for its pass
// and how often only those written since it last read them, and how many
// records those updates read again.
struct RedrawScanCounts {
  long Rebuilds = 0, Updates = 0, RecordsReread = 0;
};
RedrawScanCounts RedrawScans();
// True when what the redraw holds of the records, brought up to the
// writes since as the next redraw does, equals them read whole now (on
// one thread).
bool RedrawScanIsCurrent();
// Drops what the redraw holds of the records: the next one reads them whole.
void ResetRedrawScan();
// Waits, letting window events run, until a click or key sets `StepRedrawGo`.
void WaitForStepGo();

// The view window that fits a sheet of the canvas-frame size on a canvas of
// the width-to-height ratio, as the full redraw sets it: x1, y1, x2, y2.
struct ViewWindow {
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
ViewWindow FitViewToSheet(double sheetX, double sheetY, double canvasRatio);
