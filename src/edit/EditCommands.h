#pragma once
// The entry points of marking and geometry editing that the main window
// opens: the marking dialogs, the transform, reverse and tooling commands
// on the marked entities, double hits and tidying, trim, corner, insert and
// segment, splitting shapes and profiles, reorder, path and punch pattern
// creation, the measure dialog and the snap files.
//
// Until editing is built their stand-ins do the least (EditSeams.cpp): each
// beeps and tells the observer (canvas/Unbuilt.h); a modeless dialog also
// ends its command so the window is usable again, the segment dialog gives
// no pieces and the snap files stay as they are.

#include <cstdint>
#include <functional>
#include <string>

#include "core/EntityRecord.h"
#include "workfiles/EditSession.h"

// Marking dialogs with their caption.
void ShowEntityMark(const std::string& caption);
void ShowToolMark(const std::string& caption);
void ShowSettingMark(const std::string& caption);

// Geometry editing.
void RunTransformCommand(std::int16_t code);
void ReverseMarkedEntities(std::int16_t item);
void RunToolingCommand(std::int16_t item);
void RemoveDoubleHits();
void TidyGeometry();
void ShowTrimForm();
void ShowCornerForm();
void ShowInsertForm();
void ShowSegmentForm(const std::string& label);  // sets EditCommand.SegmentCount

// Splitting. SplitEntity replaces one record by its pieces (line and arc
// profiles, punches, line and arc patterns), SegmentProfile cuts a line or
// arc profile into `pieces` equal parts. Both raise `counter` by one for
// each piece and hand the piece to `append`, which writes it under that
// number; they draw on the session's canvas and keep its marked count
// (edit/SplitPieces.h). Any other record goes on whole; a type below 100
// writes nothing.
void SplitAllAssociativeTooling();
void SplitAllCustomShapes();
void SplitAllShapes();
void SegmentProfile(EditSession& s, std::int32_t& counter, const core::EntityRecord& record, std::int16_t pieces,
                    const std::function<void(const core::EntityRecord&)>& append);
void SplitEntity(EditSession& s, std::int32_t& counter, const core::EntityRecord& record,
                 const std::function<void(const core::EntityRecord&)>& append);

// Reorder and path.
void ShowReorderForm();
void ShowPathForm();
// Replaces every rectangle of the closed drawing file that is tooled from
// an auto-index station by its four tooled sides, before an order is made.
void SplitAutoIndexRectangles(const std::string& drawingPath);

// Snapping: the snap files of a window for a set of snap points.
void BuildSnapFiles(std::int16_t window, std::int16_t set);
// The key points of the drawing near a release (canvas point x, y): a
// point nearer than `best` lowers it and becomes (bestX, bestY). Until the
// snap files are built it offers the datum and the current point.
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
