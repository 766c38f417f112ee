// A Multi-Part drawn from its part drawing, and the multi-parts of the
// snap copy replaced by their parts' entities.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "canvas_core/DxfWriter.h"
#include "canvas_core/Primitives.h"
#include "core/Bytes.h"
#include "core/Settings.h"
#include "edit/EditState.h"
#include "multipart/MultiPart.h"
#include "multipart/MultiPartExpand.h"
#include "multipart/MultiPartJob.h"
#include "platform/CanvasDrawing.h"
#include "platform/Files.h"
#include "platform/CanvasSurface.h"
#include "render/DrawEntity.h"
#include "render/ShapeDrawers.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using multipart::ExpandPass;
using multipart::GroupMember;

namespace {

// Clears the part-drawing flags however the drawing ends.
struct PartDrawFlags {
  std::int16_t active, marked;
  PartDrawFlags(bool isMarked) : active(View.PartDrawActive), marked(View.PartDrawMarked) {
    View.PartDrawActive = -1;
    View.PartDrawMarked = isMarked ? -1 : 0;
  }
  // A drawing started inside another one (a step redraw waiting) gives the
  // outer one its flags back.
  ~PartDrawFlags() {
    View.PartDrawActive = active;
    View.PartDrawMarked = marked;
  }
};

// Where the part's box at a part position lies against the main canvas's
// view, under the sheet transform in force. Only on the main canvas drawn
// to the screen or the printer (as the renderer culls). A step redraw lets
// window events run between its hits, so there each position is placed
// against the view as it then stands.
struct PositionView {
  bool Culls = false;
  bool Fresh = false;  // the view is read again at each position
  bool Whole = false;  // of the last position placed: its box lies in the view
  SheetMap Map;
  const multipart::PreparedPart* Part = nullptr;
  double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;  // the view, lowest first
  bool Finite = false;

  PositionView(CanvasWindow window, const multipart::PreparedPart* part) : Part(part) {
    Culls = part->HasBox && window == CanvasWindow::Main && CullsToView(window);
    Fresh = MainSession.StepRedrawMode != 0;
    Read();
    Culls = Culls && (Finite || Fresh);
  }

  void Read() {
    Map = CurrentSheetMap();
    X1 = std::min(MainSession.ViewExtents[0], MainSession.ViewExtents[2]);
    X2 = std::max(MainSession.ViewExtents[0], MainSession.ViewExtents[2]);
    Y1 = std::min(MainSession.ViewExtents[1], MainSession.ViewExtents[3]);
    Y2 = std::max(MainSession.ViewExtents[1], MainSession.ViewExtents[3]);
    Finite = std::isfinite(X1 + X2 + Y1 + Y2);
  }

  // False when no record at the position can be seen; sets Whole.
  bool Place(double x, double y) {
    if (Fresh) Read();
    Whole = false;
    if (!Finite) return true;
    double ax = 0, ay = 0, bx = 0, by = 0;
    Map.PartToCanvas(x + Part->MinX, y + Part->MinY, ax, ay);
    Map.PartToCanvas(x + Part->MaxX, y + Part->MaxY, bx, by);
    const double lx = std::min(ax, bx), hx = std::max(ax, bx), ly = std::min(ay, by), hy = std::max(ay, by);
    // More than the rounding of the placed records' coordinates (held as
    // single precision) and of the view test's own arithmetic.
    const double slack = 1e-3 + 1e-6 * (std::fabs(lx) + std::fabs(hx) + std::fabs(ly) + std::fabs(hy));
    if (!std::isfinite(lx + hx + ly + hy)) return true;
    Whole = lx - slack > X1 && hx + slack < X2 && ly - slack > Y1 && hy + slack < Y2;
    return !(hx + slack < X1 || lx - slack > X2 || hy + slack < Y1 || ly - slack > Y2);
  }
};

// How the picture the main canvas draws on shows part coordinates under the
// sheet transform in force, in the widths of a line of DrawWidth 1: the
// window's picture, or the printer's page while a print runs (whose dots
// are finer than a line); none without a picture.
std::optional<multipart::GridPicture> PictureOf(CanvasWindow window) {
  const platform::CanvasDrawing* surface = View.PrintRenderActive != 0 ? PrintPage() : DrawSurfaceOf(window);
  if (surface == nullptr || surface->PixelWidth() < 1 || surface->PixelHeight() < 1) return std::nullopt;
  const double unit = std::max(1.0, surface->PixelsPerDrawWidth());
  if (!std::isfinite(unit)) return std::nullopt;
  multipart::GridPicture picture;
  const SheetMap map = CurrentSheetMap();
  picture.ToPixel = [surface, map, unit](double x, double y, double& px, double& py) {
    double cx = 0, cy = 0;
    map.PartToCanvas(x, y, cx, cy);
    px = surface->ToPixelX(cx) / unit;
    py = surface->ToPixelY(cy) / unit;
  };
  picture.Width = surface->PixelWidth() / unit;
  picture.Height = surface->PixelHeight() / unit;
  // A record's drawing reaches past its box by its line, its arrows and
  // the marks of its hits.
  picture.Margin = 8.0 + surface->DrawWidth();
  return picture;
}

// Whether the grids of the group and of its members are places a drawing
// can hold.
bool GroupPlacesHold(const multipart::PreparedPart& part, const core::EntityRecord& grid,
                     const std::vector<GroupMember>& members) {
  if (!multipart::GridPlacesHold(part, grid)) return false;
  for (const GroupMember& m : members) {
    if (m.Record.Type == core::TypeMultiPartCopy && !multipart::GridPlacesHold(part, m.Record)) return false;
  }
  return true;
}

// The passes of a group on a picture of the main canvas (the group's own,
// then its members' in order, an auto-cut line between them as a record of
// its own), drawn in stretches of part positions on the drawing threads
// into deferred drawings painted in order: the pixels come out as drawing
// them in order on one thread leaves them. On one thread when the picture
// must be drawn in order (`MainPictureThreads`) or a part record keeps
// state between records (`DrawsOnAThread`).
void DrawGroupPasses(const multipart::PreparedPart& part, const core::EntityRecord& grid,
                     const std::vector<GroupMember>& members, bool reverse, const multipart::GridPicture& picture,
                     const PositionView& view, const WindowLinks& links, std::int16_t drawMode) {
  // One pass or one auto-cut line, in the order they are drawn.
  struct Step {
    std::unique_ptr<multipart::PicturePass> Pass;
    std::int32_t Number = 0;
    core::EntityRecord Cut;
  };
  std::vector<Step> steps;
  steps.push_back({std::make_unique<multipart::PicturePass>(part, grid, reverse, nullptr, picture), 0, {}});
  for (const GroupMember& m : members) {
    if (m.Record.Type == core::TypeMultiPartCopy) {
      steps.push_back({std::make_unique<multipart::PicturePass>(part, m.Record, reverse, &m.Record.Tool, picture),
                       m.Number, {}});
    } else if (m.Record.Type == core::TypeAutoCutLine1 || m.Record.Type == core::TypeAutoCutLine2) {
      steps.push_back({nullptr, m.Number, multipart::AutoCutAsLineProfile(m.Record)});
    }
  }
  auto draw = [&](PositionView& at, std::int32_t number, const core::EntityRecord& r) {
    if (at.Whole || IsEntityInView(r, at.Map)) {
      if (links.DrawEntityInView) {
        links.DrawEntityInView(CanvasWindow::Main, number, r, drawMode);
      } else if (links.DrawEntity) {
        links.DrawEntity(CanvasWindow::Main, number, r, drawMode);
      }
    }
  };
  // A link that draws with the renderer itself is drawn through its runs:
  // the hits of a part alike but for their place are placed as stamps of
  // the one before them, with the same pixels.
  const bool renderer = links.DrawEntityInView && links.DrawEntityInView.target<RendererDrawInView>() != nullptr;
  // Steps s, visits first .. last - 1 of its pass.
  auto run = [&](PositionView& at, const Step& s, std::size_t first, std::size_t last) {
    if (!s.Pass) {
      DrawWindowEntity(CanvasWindow::Main, s.Number, s.Cut, drawMode);
      return;
    }
    auto place = [&at](double x, double y) { return at.Place(x, y); };
    if (!renderer) {
      s.Pass->Read(first, last, [&](const core::EntityRecord& r) { draw(at, s.Number, r); }, place);
      return;
    }
    InViewRun records(CanvasWindow::Main, drawMode);
    s.Pass->ReadWithKinds(
        first, last,
        [&](const core::EntityRecord& r, std::int32_t kind) {
          if (at.Whole || IsEntityInView(r, at.Map)) records.Draw(s.Number, r, kind);
        },
        place);
  };
  double work = 0;
  for (const Step& s : steps) work += s.Pass ? static_cast<double>(s.Pass->Visits()) * s.Pass->RecordsAVisit() : 1;
  bool onItsOwn = true;
  for (const core::EntityRecord& r : part.Records) onItsOwn = onItsOwn && DrawsOnAThread(r);
  auto* surface = dynamic_cast<platform::CanvasSurface*>(DrawSurfaceOf(CanvasWindow::Main));
  const int threads = onItsOwn && surface != nullptr ? MainPictureThreads(static_cast<std::int64_t>(work)) : 1;
  if (threads <= 1) {
    PositionView at = view;
    for (const Step& s : steps) run(at, s, 0, s.Pass ? s.Pass->Visits() : 0);
    return;
  }
  // Stretches of about equal work, each within one step.
  struct Stretch {
    std::size_t Step, First, Last;
  };
  std::vector<Stretch> stretches;
  const double wanted = threads * 16.0;
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const Step& s = steps[k];
    if (!s.Pass) {
      stretches.push_back({k, 0, 0});
      continue;
    }
    const std::size_t visits = s.Pass->Visits();
    if (visits == 0) continue;
    const double share = work > 0 ? static_cast<double>(visits) * s.Pass->RecordsAVisit() / work : 0;
    const std::size_t parts = std::clamp<std::size_t>(static_cast<std::size_t>(std::ceil(wanted * share)), 1, visits);
    for (std::size_t j = 0; j < parts; ++j) stretches.push_back({k, visits * j / parts, visits * (j + 1) / parts});
  }
  DrawStretchesOnThreads(*surface, threads, static_cast<int>(stretches.size()), [&](int k) {
    const Stretch& t = stretches[static_cast<std::size_t>(k)];
    PositionView at = view;
    run(at, steps[t.Step], t.First, t.Last);
  });
}

}  // namespace

bool PrepareGroupPart(std::int32_t recordNumber) {
  const core::EntityRecord grid = workfiles::ReadRecord(WorkFiles.Main, recordNumber);
  if (grid.Type != core::TypeMultiPart) return true;
  std::string relative, stem;
  if (!ResolvePartPath(grid.Text.Str(), relative, stem) || !PartDrawingExists(stem)) return true;
  multipart::ExpansionScope running;
  const std::vector<GroupMember> members = multipart::GroupMembersOf(recordNumber, grid, relative);
  return multipart::PreparePart(stem, grid.Params[10], multipart::MemberTools(members), multipart::PartUse::Draw) !=
         nullptr;
}

void DrawMultiPart(CanvasWindow window, std::int32_t recordNumber, core::EntityRecord& record, std::int16_t drawMode) {
  if (drawMode == 2 && (record.IntParams[1] > 1 || record.IntParams[2] > 1) && EditCommand.ReorderOpen == 0) return;
  const core::EntityRecord grid = record;
  std::string relative, stem;
  const bool inside = ResolvePartPath(grid.Text.Str(), relative, stem);
  Drawing.PartRelativePath = relative;
  Drawing.PartPathStem = stem;
  if (!inside || !PartDrawingExists(stem)) return;

  multipart::ExpansionScope running;
  PartDrawFlags flags(grid.MarkFlag != 0);
  const std::vector<GroupMember> members = multipart::GroupMembersOf(recordNumber, grid, relative);
  PartCopy copy = PartCopy::Made;
  const std::shared_ptr<const multipart::PreparedPart> part =
      multipart::PreparePart(stem, grid.Params[10], multipart::MemberTools(members), multipart::PartUse::Draw, &copy);
  if (!part && copy == PartCopy::WriteFailed) {
    // The part is there; its working copy could not be written (a full
    // disk): that is no part missing.
    workfiles::ReportDiskError();
    return;
  }
  if (!part || !GroupPlacesHold(*part, grid, members)) {
    multipart::WarnPartMissing();
    return;
  }
  const bool reverse = grid.IntParams[5] != 0;
  // A DXF export writes every part: a group that would write more than the
  // export's bound writes nothing and refuses the export.
  if (View.DxfExportActive != 0 && DxfExport.PartRecordsLeft >= 0) {
    unsigned long long total = multipart::ExpandPassCount(*part, grid, reverse, nullptr);
    for (const GroupMember& m : members) {
      if (m.Record.Type == core::TypeMultiPartCopy)
        total += multipart::ExpandPassCount(*part, m.Record, reverse, &m.Record.Tool);
      else if (m.Record.Type == core::TypeAutoCutLine1 || m.Record.Type == core::TypeAutoCutLine2)
        ++total;
    }
    if (DxfExport.PartsRefused || total > static_cast<unsigned long long>(DxfExport.PartRecordsLeft)) {
      DxfExport.PartsRefused = true;
      return;
    }
    DxfExport.PartRecordsLeft -= static_cast<long long>(total);
  }
  const std::int32_t interval = Drawing.RedrawRefreshInterval;
  std::int32_t drawn = 0;
  // The part's hits share one hit pass; a refresh of the window may let
  // the picture change, so the hits after it set theirs up again.
  KeptHitPass hits(window);
  auto counted = [&] {
    if (++drawn == interval) {
      HostRefreshCanvas(window);
      hits.Renew();
      drawn = 0;
    }
  };
  // On the main canvas the renderer leaves out what lies outside the view.
  // Each part position is placed by its box against the view: one whose box
  // misses the view is not visited, one whose box lies in the view has every
  // record drawn without the view test, and the records of the others are
  // tested one by one, as every record is tested when nothing is placed.
  PositionView view(window, part.get());
  std::function<bool(double, double)> shown;
  if (view.Culls) shown = [&view](double x, double y) { return view.Place(x, y); };
  // The window's drawing links, looked up once for the hundreds of
  // thousands of records of a large group (as DrawWindowEntityInView
  // falls back to DrawEntity without the one for records in view).
  const WindowLinks& links = SessionOf(window).Links;
  auto draw = [&](std::int32_t number, const core::EntityRecord& r) {
    if (!view.Culls || view.Fresh) {
      DrawWindowEntity(window, number, r, drawMode);
    } else if (view.Whole || IsEntityInView(r, view.Map)) {
      if (links.DrawEntityInView) {
        links.DrawEntityInView(window, number, r, drawMode);
      } else if (links.DrawEntity) {
        links.DrawEntity(window, number, r, drawMode);
      }
    }
    counted();
  };
  // On a picture, a grid of any size gives only the positions that can
  // reach it, no two within one pixel, worked out from the view rather than
  // walked; its records are drawn with their own view test.
  const std::optional<multipart::GridPicture> picture = view.Culls ? PictureOf(window) : std::nullopt;
  // Drawn in one run, nothing between the records (a refresh, a step
  // redraw's wait), the passes may be drawn on several threads.
  if (picture && window == CanvasWindow::Main && !view.Fresh && interval == 0) {
    DrawGroupPasses(*part, grid, members, reverse, *picture, view, links, drawMode);
    return;
  }
  auto pass = [&](const core::EntityRecord& group, const core::ToolingBlock* member, std::int32_t number) {
    auto take = [&](const core::EntityRecord& r) { draw(number, r); };
    if (picture) {
      multipart::ExpandPassOnPicture(*part, group, reverse, member, *picture, take, shown);
      return;
    }
    multipart::ExpandPassForReading(*part, group, reverse, member, take, shown);
  };
  pass(grid, nullptr, 0);
  drawn = 0;
  for (const GroupMember& m : members) {
    if (m.Record.Type == core::TypeMultiPartCopy) {
      pass(m.Record, &m.Record.Tool, m.Number);
    } else if (m.Record.Type == core::TypeAutoCutLine1 || m.Record.Type == core::TypeAutoCutLine2) {
      DrawWindowEntity(window, m.Number, multipart::AutoCutAsLineProfile(m.Record), drawMode);
      counted();
    }
  }
}

namespace multipart {

void ExpandSnapCopy(const std::string& path) {
  platform::RecordFile snap;
  if (!snap.Open(platform::ResolvePath(path), core::kEntityRecordSize)) return;
  std::vector<std::uint8_t> bytes;
  if (!snap.Get(1, bytes)) return;
  core::EntityRecord header = core::EntityFromBytes(bytes);
  if (header.StatusCode < 500) return;
  const std::int32_t count = header.RecordCount;
  if (count > 1 && !snap.GetRange(2, count - 1, bytes)) return;
  auto raw = [&bytes](std::int32_t j) { return bytes.data() + static_cast<std::size_t>(j - 2) * core::kEntityRecordSize; };

  // Every part is prepared before anything is written: a part that cannot
  // be prepared leaves the snap copy as it was. One entry a multi-part
  // record, null for a missing part.
  std::vector<std::shared_ptr<const PreparedPart>> parts;
  core::EntityRecord r;
  // A damaged group (one whose positions no drawing can hold) leaves it as
  // it was too.
  for (std::int32_t j = 2; j <= count; ++j) {
    const std::int16_t type = core::GetInt16LE(raw(j));
    if (type == core::TypeMultiPartCopy && !parts.empty() && parts.back()) {
      core::ReadEntity(raw(j), r);
      if (!GridPlacesHold(*parts.back(), r)) return;
    }
    if (type != core::TypeMultiPart) continue;
    core::ReadEntity(raw(j), r);
    std::shared_ptr<const PreparedPart> part;
    std::string relative, stem;
    if (ResolvePartPath(r.Text.Str(), relative, stem) && PartDrawingExists(stem)) {
      part = PreparePart(stem, r.Params[10], {}, PartUse::Snap);
      if (!part || !GridPlacesHold(*part, r)) return;
    }
    parts.push_back(std::move(part));
  }

  // The copy is encoded as it is made and written a block at a time from
  // record 2 on (the records read are held, so none is written over before
  // it is read); records past the new count keep their old content and are
  // not part of the snap copy.
  constexpr std::size_t kBlockRecords = 4096;
  std::vector<std::uint8_t> block;
  block.reserve(kBlockRecords * core::kEntityRecordSize);
  long next = 2;
  std::int32_t written = 0;
  bool ok = true;
  auto flush = [&] {
    if (block.empty()) return;
    ok = ok && snap.PutRange(next, block);
    next += static_cast<long>(block.size() / core::kEntityRecordSize);
    block.clear();
  };
  auto put = [&](const core::EntityRecord& record) {
    const std::size_t at = block.size();
    block.resize(at + core::kEntityRecordSize);
    core::WriteEntity(record, block.data() + at);
    ++written;
    if (block.size() >= kBlockRecords * core::kEntityRecordSize) flush();
  };
  std::shared_ptr<const PreparedPart> part;
  std::size_t partIndex = 0;
  std::int32_t groupRecord = 0;
  bool reverse = false, held = false;
  auto keep = [&](core::EntityRecord& placed) {
    placed.RecordCount = groupRecord;
    put(placed);
  };
  // A group too large to place whole stays as its records, numbering it.
  auto hold = [&] {
    r.RecordCount = groupRecord;
    put(r);
  };
  for (std::int32_t j = 2; j <= count && ok; ++j) {
    core::ReadEntity(raw(j), r);
    switch (r.Type) {
      case core::TypeMultiPart: {
        groupRecord = j;
        reverse = r.IntParams[5] != 0;
        part = parts[partIndex++];
        held = part && static_cast<double>(r.IntParams[1]) * r.IntParams[2] > kDenseGridParts;
        if (held)
          hold();
        else if (part)
          ExpandPass(*part, r, reverse, nullptr, keep);
        break;
      }
      case core::TypeMultiPartCopy:
        if (held)
          hold();
        else if (part)
          ExpandPass(*part, r, reverse, &r.Tool, keep);
        break;
      case core::TypeAutoCutLine1:
      case core::TypeAutoCutLine2: {
        core::EntityRecord line = AutoCutAsLineProfile(r);
        line.RecordCount = groupRecord;
        put(line);
        break;
      }
      default:
        if (r.Type >= 2 && r.Type <= 1000) put(r);
        break;
    }
  }
  flush();
  if (!ok) return;
  header.StatusCode = 0;
  header.RecordCount = written + 1;
  snap.Put(1, core::EntityToBytes(header));
  snap.Close();
}

}  // namespace multipart

void ExplodeMultiPartsForSnap(const std::string& path) { multipart::ExpandSnapCopy(path); }

void MultiPartRecordsNear(const std::vector<core::EntityRecord>& groups, double x, double y,
                          std::vector<core::EntityRecord>& near) {
  near.clear();
  std::shared_ptr<const multipart::PreparedPart> part;
  bool reverse = false;
  std::int32_t number = 0;
  auto keep = [&](const core::EntityRecord& placed) {
    near.push_back(placed);
    near.back().RecordCount = number;
  };
  for (const core::EntityRecord& r : groups) {
    if (r.Type == core::TypeMultiPart) {
      part.reset();
      number = r.RecordCount;
      reverse = r.IntParams[5] != 0;
      std::string relative, stem;
      if (ResolvePartPath(r.Text.Str(), relative, stem) && PartDrawingExists(stem))
        part = multipart::PreparePart(stem, r.Params[10], {}, multipart::PartUse::Snap);
      if (part && multipart::GridPlacesHold(*part, r)) multipart::ExpandPassNear(*part, r, reverse, nullptr, x, y, keep);
    } else if (r.Type == core::TypeMultiPartCopy && part && multipart::GridPlacesHold(*part, r)) {
      multipart::ExpandPassNear(*part, r, reverse, &r.Tool, x, y, keep);
    }
  }
}
