// The split and segment commands of both windows. Each runs one split
// pass: the work file is read record by record; a record the command hands
// over goes to the piece writer, every other record is copied; the result
// then replaces the entities of the work file in one write, in machining
// order, with the bend associations renumbered in the same step and the
// travel limits of the sheet records recomputed.
//
// The pieces are gathered in memory rather than in a scratch file: the work
// file is untouched until the whole result is there, and a checkpoint that
// could not be written stops the command before anything changes.
#include <functional>
#include <vector>

#include "core/EntityUpdate.h"
#include "edit/EditCommands.h"
#include "edit/RecordRewrite.h"
#include "tooling/ToolsInUse.h"
#include "workfiles/BendLinks.h"
#include "workfiles/EditSession.h"
#include "workfiles/SessionState.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

namespace {

using core::EntityRecord;

bool IsSheetRecord(const EntityRecord& r) {
  return r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate;
}

bool IsMain(const EditSession& s) { return &s == &MainSession; }

// What a command hands over, prepared: `Take` returns true for a record
// that goes to the piece writer, after changing it as the command does
// first (its mark taken off, a rectangle's mirror state resolved); it may
// also change a record it copies.
struct PassRules {
  std::function<bool(EditSession&, EntityRecord&)> Take;
  std::int16_t Segments = 0;  // above 0: segmenting into this many pieces
  std::int32_t Only = 0;      // above 0: the one record handed over, `Take` not asked
  // The pieces are drawn in the sheet orientation of their place.
  bool FollowSheet = false;
};

// Takes the mark off a handed-over record and out of the window's count.
bool TakeMarked(EditSession& s, EntityRecord& r, bool wanted) {
  if (!wanted || r.MarkFlag == 0) return false;
  r.MarkFlag = 0;
  --s.MarkedCount;
  return true;
}

bool IsShape(std::int16_t type) {
  return (type >= core::TypeCircle && type <= core::TypeRectangle) || type == core::TypeUndefinedShape ||
         type == core::TypeCustomShape;
}

bool CarriesAssociativeTooling(const EntityRecord& r) {
  return r.Type < core::TypeMultiPart && r.Tool.Letter == "U" && r.Tool.Tooled != 0;
}

// Runs the pass on the session's work file; false when the checkpoint could
// not be taken or the records could not be written (nothing is changed
// then).
bool RunSplitPass(EditSession& s, const PassRules& rules) {
  SaveUndoState(s, -1);
  if (!workfiles::LastSaveSucceeded()) return false;
  HostSetPointers(s.Window, Pointer::Hourglass, Pointer::Hourglass);

  platform::RecordFile& file = WorkFileOf(s);
  const bool followSheet = IsMain(s) && rules.FollowSheet;
  RecordRewrite rewrite(workfiles::ReadRecord(file, 1), static_cast<std::size_t>(s.RecordCount) + 16);
  std::int32_t counter = 1;
  const auto append = [&rewrite](const EntityRecord& piece) { rewrite.Add(piece); };
  const std::int32_t marked = s.MarkedCount;

  if (followSheet) BuildSheetTransform();
  bool split = true;
  for (std::int32_t n = 2; split && n <= s.RecordCount; ++n) {
    EntityRecord r = workfiles::ReadRecord(file, n);
    if (rules.Only > 0 ? n == rules.Only : rules.Take(s, r)) {
      const std::int32_t first = counter + 1;
      if (rules.Segments > 0)
        SegmentProfile(s, counter, r, rules.Segments, append);
      else
        split = SplitEntity(s, counter, r, append);
      // A replaced record's attachments go to its first piece.
      rewrite.Replace(n, first);
    } else {
      ++counter;
      rewrite.Keep(n, r);
    }
    if (followSheet && IsSheetRecord(r)) PopFlipRotate(n, r);
  }
  // A record whose pieces could not be worked out (a full disk) leaves the
  // whole command unmade, said once.
  if (!split) workfiles::ReportDiskError();
  const bool written = split && WriteRewrite(s, rewrite);
  HostSetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
  // Not written (a full disk, said already): the drawing as it was, its
  // marks too.
  if (!written) {
    s.MarkedCount = marked;
    DiscardUndoState(s);
    SessionRedraw(s, -1);
  }
  return written;
}

// What follows a pass of the main drawing: the restore copy, the changed
// drawing and, where the tools may have changed, the tools in use.
void AfterMainPass(bool tools) {
  Drawing.DrawingSaved = 0;
  SaveRestoreCopy();
  if (tools) BuildToolsInUse();
}

// Resolves a rectangle's mirror state into the signs of its sizes.
void ResolveIfRectangle(EntityRecord& r) {
  if (r.Type == core::TypeRectangle) ResolveMirrorState(r);
}

void RunWholeDrawing(EditSession& s, const std::function<bool(EntityRecord&)>& take, bool tools) {
  PassRules rules;
  rules.Take = [&take](EditSession&, EntityRecord& r) { return take(r); };
  if (RunSplitPass(s, rules) && IsMain(s)) AfterMainPass(tools);
}

}  // namespace

void ResolveMirrorState(core::EntityRecord& r) {
  switch (r.IntParams[2]) {
    case 1: break;
    case 2: r.Params[2] = -r.Params[2]; break;
    case 3: r.Params[1] = -r.Params[1]; break;
    case 4:
      r.Params[1] = -r.Params[1];
      r.Params[2] = -r.Params[2];
      break;
    default: return;
  }
  r.IntParams[2] = -1;
  core::UpdateEntity(r);
}

void SplitMarkedEntities(EditSession& s) {
  PassRules rules;
  rules.Take = [](EditSession& w, EntityRecord& r) {
    return TakeMarked(w, r, r.Type > core::TypeHeader && r.Type < 300);
  };
  rules.FollowSheet = true;
  if (RunSplitPass(s, rules) && IsMain(s)) AfterMainPass(true);
}

void SegmentMarkedProfiles(EditSession& s, std::int16_t pieces) {
  PassRules rules;
  rules.Take = [](EditSession& w, EntityRecord& r) {
    return TakeMarked(w, r, r.Type == core::TypeLineProfile || r.Type == core::TypeArcProfile);
  };
  rules.Segments = pieces;
  rules.FollowSheet = true;
  if (pieces < 2) return;
  if (RunSplitPass(s, rules) && IsMain(s)) AfterMainPass(false);
}

bool SplitOneEntity(EditSession& s, std::int32_t n, std::int16_t pieces) {
  if (n < 2 || n > s.RecordCount) return false;
  PassRules rules;
  rules.Only = n;
  rules.Segments = pieces >= 2 ? pieces : 0;
  rules.FollowSheet = true;
  if (!RunSplitPass(s, rules)) return false;
  if (IsMain(s)) Drawing.DrawingSaved = 0;
  return true;
}

void SplitAllShapes(EditSession& s) {
  RunWholeDrawing(
      s,
      [](EntityRecord& r) {
        ResolveIfRectangle(r);
        return IsShape(r.Type);
      },
      true);
}

void SplitAllShapes() { SplitAllShapes(MainSession); }

void SplitAllAssociativeTooling() {
  RunWholeDrawing(
      MainSession,
      [](EntityRecord& r) {
        ResolveIfRectangle(r);
        return CarriesAssociativeTooling(r);
      },
      true);
}

void SplitAllCustomShapes() {
  RunWholeDrawing(
      MainSession,
      [](EntityRecord& r) { return r.Type == core::TypeUndefinedShape || r.Type == core::TypeCustomShape; }, true);
}

void SplitUndefinedShapes() {
  RunWholeDrawing(MainSession, [](EntityRecord& r) { return r.Type == core::TypeUndefinedShape; }, false);
}
