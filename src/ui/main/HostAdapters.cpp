/*
 * Fills function-valued links so that sessions and lower layers can call the renderer, menus, edit
 * commands and canvases without depending on them directly. Most links are thin forwards that
 * adapt an argument or pick a session. The move preview holds state: one off-screen buffer, shared
 * by its links, and a kept lookup that finds a window's canvas at call time. A preview is sized by
 * Prepare, drawn into by the renderer, then combined with the canvas by PaintXor, so Prepare has
 * to come first.
 */
#include "ui/main/HostAdapters.h"

#include <cstdlib>

#include "edit/EditState.h"
#include "workfiles/EditSession.h"
#include "platform/Canvas.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Menu.h"
#include "canvas/CommandMenus.h"
#include "input/PatternPicks.h"
#include "multipart/MultiPart.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "shapes/ShapeLibrary.h"
#include "edit/EditCommands.h"
#include "machine/MachineForms.h"
#include "edit/MarkedTooling.h"
#include "edit/PathForm.h"
#include "multipart/MultiPartLayout.h"
#include "shapes/ShapeCommands.h"
#include "files/DrawingSave.h"
#include "files/KeptDrawing.h"
#include "tooling/ToolingCommands.h"
#include "tooling/ToolingLinks.h"
#include "itool/ToolingWindow.h"
#include "itool/WindowLinks.h"
#include "workfiles/Colours.h"
#include "bends/BendCommands.h"
#include "bends/BendForms.h"
#include "multipart/MultiPartJob.h"
#include "multipart/PartWindow.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/WorkFiles.h"

namespace {

// Kept here because the preview lambdas capture nothing. It is empty until AttachCanvases runs, so
// they test it before calling it.
std::function<platform::Canvas*(CanvasWindow)> gCanvasOf;

}  // namespace

bool MainWindowHas(platform::Form& cam, const std::string& name) { return WindowHas(cam, name); }

void AttachMainSessionBehaviour() {
  WindowLinks& links = MainSession.Links;
  links.DrawEntity = [](CanvasWindow w, std::int32_t n, const core::EntityRecord& r, std::int16_t mode) {
    DrawEntity(w, n, r, mode);
  };
  links.Redraw = [](std::int16_t reconnectMoves) { RedrawDrawing(reconnectMoves); };
  links.RedrawMarks = [](std::int16_t reconnectMoves) { RedrawMarks(reconnectMoves); };
  links.RedrawChanges = [](std::int16_t reconnectMoves) { RedrawChanges(reconnectMoves); };
  // Unlike the redraw links around it, this one hands an answer back to the caller.
  links.RedrawOnlyReads = [](std::int16_t reconnectMoves) { return RedrawLeavesRecordsAlone(reconnectMoves); };
  links.DrawSheet = [] { DrawSheet(CanvasWindow::Main); };
  links.DisableMenus = [] { DisableCommandMenus(); };
  links.UpdateMenus = [](std::int16_t& refresh) { UpdateCommandMenus(refresh); };
  links.DrawEntityInView = RendererDrawInView{};
  // The tooling window's canvas is drawn by the same renderer.
  ToolingSession.Links.DrawEntity = links.DrawEntity;
  // Both tooling links are copies of the main session's, so they must follow the assignments
  // above; a later change to the main links would not reach them.
  ToolingSession.Links.DrawEntityInView = links.DrawEntityInView;
}

void InstallSubsystemLinks() {
  MultiPartLinks.CopyDrawingWithBends = [](const std::string& source, const std::string& target, bool drop) {
    // The flag crosses as a 16-bit number: true becomes -1 and false becomes 0.
    return CopyDrawingWithBends(source, target, static_cast<std::int16_t>(drop ? -1 : 0));
  };
  InstallEditLinks();
  InstallShapeLibraryLinks();
  InstallMultiPartLinks();
  InstallInputLinks();
  InstallBendLinks();
  InstallToolingLinks();
  InstallIToolLinks();
  InstallFileLinks();
  ToolingLinks.SplitEntity = [](CanvasWindow window, std::int32_t& counter, const core::EntityRecord& record,
                                const std::function<void(const core::EntityRecord&)>& append) {
    // The link names a window while the command works on a session, so the window is resolved at
    // each call.
    SplitEntity(SessionOf(window), counter, record, append);
  };
  ToolingLinks.NormaliseRectangles = [](const std::string& path) { NormaliseRectangles(path); };
  PathCommandLinks.PunchToShape = PunchToShape;
  PathCommandLinks.SetLibraryToolingSettings = SetLibraryToolingSettings;
  PathCommandLinks.ExplodeMultiPart = ExplodeMultiPart;
  PathCommandLinks.SplitMultiPartGrid = SplitMultiPartGrid;
  PathCommandLinks.ShowAddPart = ShowAddPart;
  PathCommandLinks.ShowRepositionForm = ShowRepositionForm;
  PathCommandLinks.ShowFlipForm = ShowFlipForm;
  MarkedToolingLinks.ShowMicroTagForm = ShowMicroTagForm;
  DrawingFileHooks.BuildToolsInUse = [] { BuildToolsInUse(); };
  DrawingFileHooks.StartToolCount = StartLoadedToolCount;
  DrawingFileHooks.CountToolBlock = CountLoadedBlock;
  DrawingFileHooks.EndToolCount = HoldLoadedToolCount;
  DrawingFileHooks.ToolCountTaken = [](std::int32_t records) { TakeLoadedToolCount(WorkFiles.Main, records); };
}

void AttachMainWindow(platform::Form& cam) {
  AttachMainSessionBehaviour();
  AttachWindowControls(MainSession, cam);
}

// The two-argument call picks another overload, so this does not call itself.
void AttachStatusBar(platform::Canvas& statusBar) { AttachStatusBar(MainSession, statusBar); }

void AttachLoadedForms(platform::Form* owner) { AttachDialogLinks(MainSession, "", owner); }

platform::CanvasSurface& PreviewBuffer() {
  // Built on the first call and kept until the program ends, so returned references stay valid and
  // every caller shares the same pixels.
  static platform::CanvasSurface buffer;
  return buffer;
}

void AttachCanvases(std::function<platform::Canvas*(CanvasWindow)> canvasOf,
                    std::function<platform::Form*(CanvasWindow)> formOf) {
  // Copied before the next line moves the argument away; in the other order the preview could be
  // left without a lookup.
  gCanvasOf = canvasOf;
  AttachCanvasLinks(MainSession, std::move(canvasOf), std::move(formOf));

  PreviewSurface& p = MainSession.Links.Preview;
  p.Prepare = [](CanvasWindow w) {
    platform::Canvas* c = gCanvasOf ? gCanvasOf(w) : nullptr;
    // Without a canvas the buffer keeps its earlier size, scale and picture.
    if (c == nullptr) return;
    platform::CanvasSurface& b = PreviewBuffer();
    const platform::CanvasSurface& s = c->Surface();
    b.SetBackColor(Colours.BackgroundColour);
    b.Resize(s.PixelWidth(), s.PixelHeight());
    // Pixel size and scale are both taken from the canvas, so a drawing coordinate falls on the
    // same pixel in each. With 800 pixels across 400 units, both have 2 pixels per unit.
    b.SetScale(s.ScaleLeft(), s.ScaleTop(), s.ScaleWidth(), s.ScaleHeight());
    b.SetBackColor(Colours.BackgroundColour);
    b.Cls();
  };
  // The scale links read the buffer, not the canvas, so they give the values of the last Prepare
  // even if the canvas has been rescaled since.
  p.ScaleLeft = [] { return PreviewBuffer().ScaleLeft(); };
  p.ScaleTop = [] { return PreviewBuffer().ScaleTop(); };
  p.ScaleWidth = [] { return PreviewBuffer().ScaleWidth(); };
  p.ScaleHeight = [] { return PreviewBuffer().ScaleHeight(); };
  // Nothing to show for an off-screen buffer; PaintXor refreshes the visible canvas itself.
  p.Refresh = [] {};
  p.PaintXor = [](CanvasWindow w, double srcX, double srcY, double width, double height, double dstX,
                  double dstY) {
    platform::Canvas* c = gCanvasOf ? gCanvasOf(w) : nullptr;
    if (c == nullptr) return;
    // Source and target share one width and height, so nothing is stretched. Painting the same
    // picture twice at one place restores the canvas: 0x0F xor 0x35 gives 0x3A, and 0x3A xor 0x35
    // gives 0x0F again. The buffer must therefore stay unchanged between the two paints.
    c->Surface().PaintPicture(PreviewBuffer(), dstX, dstY, width, height, srcX, srcY, width, height,
                              platform::kPaintXor);
    c->Refresh();
  };
}
