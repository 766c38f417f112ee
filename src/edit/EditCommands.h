#pragma once
// The entry points of marking and geometry editing that the main window
// opens: the marking dialogs, the transform, reverse and tooling commands
// on the marked entities, double hits and tidying, trim, corner, insert and
// segment, splitting shapes and profiles, reorder, path and punch pattern
// creation, the measure dialog and the snap files.

#include <cstdint>
#include <functional>
#include <string>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// Marking dialogs with their caption.
void ShowEntityMark(const std::string& caption);
void ShowToolMark(const std::string& caption);
void ShowSettingMark(const std::string& caption);

// Geometry editing. RunTransformCommand's items 1 to 6 are the
// transformations of edit/Transform.h.
void RunTransformCommand(std::int16_t code);
void ReverseMarkedEntities(std::int16_t item);
void RunToolingCommand(std::int16_t item);
void RemoveDoubleHits();  // of a window: edit/DoubleHits.h
void TidyGeometry();
void ShowTrimForm();
// The corner dialog of a window, modeless: the main window's without a
// session, the tooling window's "ITCornerForm" on ToolingSession.
void ShowCornerForm(EditSession& s);
void ShowCornerForm();
// Insert (edit/InsertForm.cpp): the window's PickedEntity above 0 moves
// that entity, 0 or below the marked ones; the main window's without a
// session.
void ShowInsertForm(EditSession& s);
void ShowInsertForm();
// The modal "Segment" dialog with its label: EditCommand.SegmentCount is
// the number of pieces chosen (2 or more), or 0 when it was cancelled.
void ShowSegmentForm(const std::string& label);

// The split and segment commands (edit/SplitCommands.cpp). Each replaces
// records of a window's work file by their pieces in machining order,
// after the window's undo checkpoint (a checkpoint that cannot be written
// stops it before any change), renumbering the bend associations and, in
// the main drawing, the travel limits of the sheet records; the record
// count and the stored count become the new count. On the main drawing
// each then clears DrawingSaved and refreshes the restore copy.
//
// The marked entities of types 101 to 299 (SplitMarkedEntities), or the
// marked line and arc profiles cut into `pieces` equal parts (pieces of 2
// or more), come out unmarked, the window's marked count lowered for each;
// on the main drawing splitting also rebuilds the tools in use. The tooling
// window's twins are the same calls on ToolingSession.
void SplitMarkedEntities(EditSession& s);
void SegmentMarkedProfiles(EditSession& s, std::int16_t pieces);
// One record n of the window (the pop-up's and the path window's Segment
// and Split): cut into `pieces` equal parts (2 or more, a line or arc
// profile) or else split, in the same pass, checkpoint and rewrite as the
// commands above; the main drawing's DrawingSaved is cleared, and the
// caller's closing refreshes the restore copy and the tools in use. False
// when nothing changed (no such record, or no checkpoint).
bool SplitOneEntity(EditSession& s, std::int32_t n, std::int16_t pieces);
// Deletes record n of the window (the pop-up's and the path window's
// Delete), a multi-part with the copies and cuts of its group, after the
// window's checkpoint, in one rewrite: the bend links follow, a bend line's
// own association file goes, the marked count and the main drawing's
// DrawingSaved follow. The caller erases it first and redraws after. False
// when nothing changed.
bool DeleteOneEntity(EditSession& s, std::int32_t n);
// Every shape (151 to 156, 171, 175) of the window's drawing; rectangles
// have their mirror state resolved first. The main window's menu splits the
// main drawing.
void SplitAllShapes(EditSession& s);
void SplitAllShapes();
// Of the main drawing: every entity below type 500 with associative
// tooling (every rectangle's mirror state resolved), every custom and
// undefined shape, every undefined shape. The first two rebuild the tools
// in use.
void SplitAllAssociativeTooling();
void SplitAllCustomShapes();
void SplitUndefinedShapes();
// A rectangle's mirror state (IntParams(2) 1 to 4) made the signs of its
// sizes, the state then -1 and the record recomputed; other states are
// left as they are.
void ResolveMirrorState(core::EntityRecord& rectangle);

// The rectangle passes over a closed drawing file (the caller closes it
// first and reads the record count back from its header afterwards).
// NormaliseRectangles resolves every rectangle's mirror state and replaces
// each rectangle with two punch tools by its four tooled sides;
// SplitAutoIndexRectangles replaces each rectangle punched from an
// auto-index station, not to scrap, by its four sides with the tool turned
// along each. Both keep the record order, recompute the travel limits of
// the sheet records and renumber the drawing's bend associations.
void NormaliseRectangles(const std::string& drawingPath);
void SplitAutoIndexRectangles(const std::string& drawingPath);
// Both passes on a window's work file as one rewrite (edit/RecordRewrite.h),
// as the Reorder dialog prepares its drawing: when they would change no
// record nothing is written and the result is false; otherwise
// `beforeChange` runs first (the caller's undo checkpoint) and a false from
// it leaves the file as it is.
bool RewriteRectanglesForOrder(EditSession& s, const std::function<bool()>& beforeChange);

// Splitting one record. SplitEntity replaces one record by its pieces (line
// and arc profiles, punches, patterns), SegmentProfile cuts a line or arc
// profile into `pieces` equal parts. Both raise `counter` by one for each
// piece and hand the piece to `append`, which writes it under that number;
// they draw on the session's canvas and keep its marked count
// (edit/SplitPieces.h). Any other record goes on whole; a type below 100
// writes nothing.
void SegmentProfile(EditSession& s, std::int32_t& counter, const core::EntityRecord& record, std::int16_t pieces,
                    const std::function<void(const core::EntityRecord&)>& append);
// False when the pieces could not be worked out because a scratch file could
// not be written (a full disk): the record then goes on whole, and the
// command must not stand.
bool SplitEntity(EditSession& s, std::int32_t& counter, const core::EntityRecord& record,
                 const std::function<void(const core::EntityRecord&)>& append);

// Reorder and path.
void ShowReorderForm();
void ShowPathForm();

// Snapping (edit/Snapping.h): the snap files of window 1 (main) or 2
// (associative tooling); set flags 1 the point file without tooling (main
// window only), 2 the one with tooling. A build asked for while one runs
// follows it.
void BuildSnapFiles(std::int16_t window, std::int16_t set);
// The key points and profile crossings of the session's drawing near a
// release (canvas point x, y): a point nearer than `best` lowers it and
// becomes (bestX, bestY).
void SnapToDrawing(EditSession& s, double x, double y, double& best, double& bestX, double& bestY);

// The canvas picks of the corner and trim commands (canvas point, the
// button decides) and of the re-order dialog.
void PickCornerEntities(EditSession& s, int button, double x, double y);
void PickTrimToSheet(EditSession& s, int button, double x, double y);
void PickTrimIndividualFirst(EditSession& s, int button, double x, double y);
void PickTrimIndividualNext(EditSession& s, int button, double x, double y);
void PickTrimDoubleFirst(EditSession& s, int button, double x, double y);
void PickTrimDoubleNext(EditSession& s, int button, double x, double y);
void PickTrimShortestEnds(EditSession& s, int button, double x, double y);
void PickReorderEntity(EditSession& s, int button, double x, double y);
