#pragma once
// The expansion of a multi-part group from its part drawing, shared by the
// drawing of a group, its explosion and the snap copy: the part prepared
// (copied with its bends, rectangles normalised, tooling no member uses
// cleared, turned by the part angle), then walked over the grid of the
// group's record in a serpentine, each part record taken by the pass's
// filter and moved to the part position.
//
// The prepared part is held in memory and kept by its file (path,
// modification time and size of the drawing and of its bend files), the
// angle, the member tools it was pruned for and its use, so a redraw, a pan
// or a zoom does not prepare it again while a part changed on disk is
// prepared anew at the next use. Each use holds its own reference, so an
// expansion started while another one waits (a step redraw by punch) never
// sees a working copy change under it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EntityRecord.h"
#include "files/LibraryShapes.h"

enum class PartCopy;

namespace multipart {

// The part records (2 to the header's count) and the part's quadrant code.
struct PreparedPart {
  std::vector<core::EntityRecord> Records;
  std::int16_t QuadrantCode = 0;
  // At the part's origin, the box within which the view test of any of its
  // records, forward or reversed, looks (the record's box with tooling and
  // the margin of the test's samples); none when HasBox is false. A part
  // position whose box misses the view draws nothing, one whose box lies in
  // the view draws every record.
  bool HasBox = false;
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// What the part is prepared for: drawing (companions compared in lower
// case, tooling pruned), exploding (compared as written, pruned) or the snap
// copy (compared as written, not pruned, working copy "Snapart" kept).
enum class PartUse { Draw, Explode, Snap };

// Whether a member's tool takes a tooled part record: the letter "Z", or the
// same letter, trimmed description, station and four sizes, and the same
// angle unless the record's station indexes.
bool MemberToolTakes(const core::ToolingBlock& member, const core::EntityRecord& partRecord);

// The part prepared for a use; null when it could not be prepared (a file
// that could not be copied, read or turned). `memberTools` are the tools of
// the group's members (for the pruning of Draw and Explode). `copy`, when
// given, tells a part that cannot be processed (Missing) from one whose
// working copy could not be written (WriteFailed, a full disk).
std::shared_ptr<const PreparedPart> PreparePart(const std::string& stem, double angle,
                                                const std::vector<core::ToolingBlock>& memberTools, PartUse use,
                                                PartCopy* copy = nullptr);
// Forgets every prepared part.
void ForgetPreparedParts();

// One pass over the grid of `group` (the Multi-Part record for the base
// pass, a member for a tool pass): every part record the filter takes,
// placed at its part position, handed to `take` in walk order.
// `reverseSweep` is the Multi-Part record's; `member` is null for the base
// pass (the untooled filter) and the member's tool for a tool pass.
// `shown`, when given, is asked at each part position right before its
// records are handed over, and tells whether any of them can be seen; a
// position it rejects is not visited.
void ExpandPass(const PreparedPart& part, const core::EntityRecord& group, bool reverseSweep,
                const core::ToolingBlock* member, const std::function<void(core::EntityRecord&)>& take,
                const std::function<bool(double x, double y)>& shown = {});
// The same pass for a receiver that only reads the records it is handed:
// the same records in the same order, but each is kept from one part
// position to the next and only moved, not copied anew.
void ExpandPassForReading(const PreparedPart& part, const core::EntityRecord& group, bool reverseSweep,
                          const core::ToolingBlock* member,
                          const std::function<void(const core::EntityRecord&)>& take,
                          const std::function<bool(double x, double y)>& shown = {});
// Whether the part positions of a pass over `group` (the Multi-Part record
// or a member) are places a drawing can hold: its origin and pitches are
// numbers, and the whole grid with the part's box at each position lies
// within the range of a record's single-precision coordinates. A group that
// fails is damaged: its parts cannot be placed.
bool GridPlacesHold(const PreparedPart& part, const core::EntityRecord& group);

// A grid with more part positions than this stays unexpanded in the snap
// copy. (On a picture, a grid of any size is drawn from the positions' own
// places, `ExpandPassOnPicture`.)
constexpr double kDenseGridParts = 1.0e5;

// How a picture shows part coordinates: the map to its pixels (affine, as
// the sheet transform is), its size in pixels and how far past a record's
// box its drawing may reach, in pixels.
struct GridPicture {
  std::function<void(double x, double y, double& px, double& py)> ToPixel;
  double Width = 0, Height = 0;
  double Margin = 0;
};

// The pass of `ExpandPassForReading` for a picture of a grid, however
// large: only
// the part positions whose part box can reach the picture, and no two
// within one pixel of each other. Each position is worked out from its row
// and column: within a line of the walk every k-th position is visited when
// k of them fall within one pixel, and likewise the lines; the ends of each
// line's stretch on the picture always are. Lines and visits keep the walk's
// order and its reversed visits. Of the records a visit takes that each
// fall within one pixel, only the last within each pixel of the part's
// picture is handed over (the one drawn last on it).
void ExpandPassOnPicture(const PreparedPart& part, const core::EntityRecord& group, bool reverseSweep,
                         const core::ToolingBlock* member, const GridPicture& picture,
                         const std::function<void(const core::EntityRecord&)>& take,
                         const std::function<bool(double x, double y)>& shown = {});

// The pass of `ExpandPassOnPicture` in two steps, so that its visits can be
// read in stretches, each stretch on a thread of its own: the part
// positions it visits worked out once (and the records a visit takes, each
// way), then any stretch of them read, in walk order, handing over the same
// records that pass hands over at those positions. Reading only reads
// what the constructor made; the part must outlive it.
class PicturePass {
 public:
  PicturePass(const PreparedPart& part, const core::EntityRecord& group, bool reverseSweep,
              const core::ToolingBlock* member, const GridPicture& picture);
  ~PicturePass();
  PicturePass(const PicturePass&) = delete;
  PicturePass& operator=(const PicturePass&) = delete;
  // The visits, in walk order.
  std::size_t Visits() const;
  // The most records one visit hands over.
  std::size_t RecordsAVisit() const;
  // Visits first .. last - 1; `shown` is asked at each as ExpandPassOnPicture asks it.
  void Read(std::size_t first, std::size_t last, const std::function<void(const core::EntityRecord&)>& take,
            const std::function<bool(double x, double y)>& shown = {}) const;
  // The same records, each with its kind: hits (punch records) of one kind
  // (0 or more) are alike in every field but their points and boxes, which
  // is all a visit changes of a hit; -1 for every other record.
  void ReadWithKinds(std::size_t first, std::size_t last,
                     const std::function<void(const core::EntityRecord&, std::int32_t kind)>& take,
                     const std::function<bool(double x, double y)>& shown = {}) const;

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

// The records of the pass of `ExpandPass` at the part positions that can
// give a snap near (x, y), in walk order: the positions at which the
// tooling box of some part record holds (x, y) (a little widened); where a
// record's box spans many positions (a pitch much smaller than the part),
// only those around the positions that bring its points nearest (x, y).
// The work depends on the part's records, not on the grid's size.
void ExpandPassNear(const PreparedPart& part, const core::EntityRecord& group, bool reverseSweep,
                    const core::ToolingBlock* member, double x, double y,
                    const std::function<void(const core::EntityRecord&)>& take);

// The number of records `ExpandPass` hands over when no part position is
// left out, worked out without a walk.
std::size_t ExpandPassCount(const PreparedPart& part, const core::EntityRecord& group, bool reverseSweep,
                            const core::ToolingBlock* member);

// The records of the main drawing's group of the Multi-Part record at
// `recordNumber`: the records after it while Text holds the part path and
// TypeOption the group number, up to the next Multi-Part record. With their
// record numbers.
struct GroupMember {
  std::int32_t Number = 0;
  core::EntityRecord Record;
};
std::vector<GroupMember> GroupMembersOf(std::int32_t recordNumber, const core::EntityRecord& multiPart,
                                        const std::string& relative);
// The tools of the 510 members of a group.
std::vector<core::ToolingBlock> MemberTools(const std::vector<GroupMember>& members);

// An auto-cut line as a plain line profile: type 120, Text blank, no group.
core::EntityRecord AutoCutAsLineProfile(const core::EntityRecord& cut);

// Beep and "Single Part Missing or Moved!" ... "Redo Multi-Part".
void WarnPartMissing();

// One expansion at a time: while one runs (a step redraw by punch waits
// inside it for the user), an explode or split asked for is held and run
// when the expansion ends.
bool ExpansionRunning();
void RunWhenNoExpansion(std::function<void()> work);
// Marks an expansion running for its scope; the work held meanwhile runs
// when the outermost one ends.
struct ExpansionScope {
  ExpansionScope();
  ~ExpansionScope();
  ExpansionScope(const ExpansionScope&) = delete;
  ExpansionScope& operator=(const ExpansionScope&) = delete;
};

// Expands the multi-parts of a snap copy in place (see MultiPart.h).
void ExpandSnapCopy(const std::string& path);

}  // namespace multipart
