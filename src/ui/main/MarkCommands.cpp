// Marking and unmarking of entities from the Transform menu, the second
// button panel and the keys. Marking takes no undo checkpoint and leaves the
// drawing's saved state alone.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>

#include "workfiles/CanvasRecords.h"
#include "canvas/CommandMenus.h"
#include "render/DrawEntity.h"
#include "render/SheetFurniture.h"
#include "workfiles/SheetTransform.h"
#include "canvas_core/StatusBar.h"
#include "core/EntityRecord.h"
#include "ui/main/Cam.h"
#include "edit/EditCommands.h"
#include "edit/Snapping.h"
#include "workfiles/MarkWrites.h"
#include "workfiles/SessionState.h"
#include "workfiles/WorkFiles.h"

namespace {

enum class Pass { MarkAll, MarkAllByKey, UnmarkAll, Invert };

bool SheetType(std::int16_t type) { return type == core::TypeReposition || type == core::TypeFlipRotate; }

// The new mark flag of a record of type `type` holding `flag`.
std::int16_t NewFlag(Pass pass, std::int16_t type, std::int16_t flag) {
  const bool markable = type <= core::TypeMultiPart && !SheetType(type);
  switch (pass) {
    case Pass::MarkAll:
      return markable && flag != -1 ? -1 : flag;
    case Pass::MarkAllByKey:
      // The key leaves multi-parts out; the menu marks them.
      return markable && type < core::TypeMultiPart && flag == 0 ? -1 : flag;
    case Pass::UnmarkAll:
      return 0;
    case Pass::Invert:
      return flag != 0 ? 0 : markable ? -1 : flag;
  }
  return flag;
}

// What the store keeps of every record, side by side: its type and
// whether it is marked, an unmarked record's flag being 0.
struct KeptOfRecords {
  const std::vector<core::RecordBox>& Boxes;
  const std::vector<std::uint8_t>& Marked;
  long Whole;  // the whole records of the file, which alone are counted marked
  // True when record n is unmarked by what is kept: its type is Boxes[n - 1]'s.
  bool Unmarked(std::int32_t n) const {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    return n <= Whole && i < Boxes.size() && i < Marked.size() && Marked[i] == 0;
  }
  // The last record whose type and mark are kept: Unmarked(n) for n up to
  // it is Marked[n - 1] == 0.
  std::int32_t KeptTo() const {
    return static_cast<std::int32_t>(
        std::min<std::size_t>({static_cast<std::size_t>(std::max<long>(Whole, 0)), Boxes.size(), Marked.size()}));
  }
};

// Where what the store knows of the kinds of the drawing's records tells
// every record's new flag from its flag alone, whatever its type (every
// kind met gives the same, and none moves the sheet): a type among them,
// whose new flags are every record's, and the new flag of an unmarked
// record. None where it does not.
struct UniformKinds {
  std::int16_t Type = 0;
  std::int16_t UnmarkedFlag = 0;
};
std::optional<UniformKinds> UniformKindsOf(Pass pass) {
  const workfiles::RecordKinds* kinds = WorkFiles.Main.KnownKinds();
  if (kinds == nullptr || kinds->OtherTypes) return std::nullopt;
  std::optional<UniformKinds> uniform;
  for (std::size_t t = 0; t < kinds->Types.size(); ++t) {
    if (!kinds->Types.test(t)) continue;
    const std::int16_t type = static_cast<std::int16_t>(t);
    if (SheetType(type)) return std::nullopt;
    // A marked record's new flag is that of whether the kind is markable,
    // and of the key's leaving multi-parts out, as an unmarked one's is.
    const std::int16_t now = NewFlag(pass, type, 0);
    if (uniform && now != uniform->UnmarkedFlag) return std::nullopt;
    uniform = UniformKinds{type, now};
  }
  return uniform;
}

// The record whose type and flag the walk below reads a few records on is
// asked of the memory now, where it must be reached (nothing is decoded
// or read by this): a drawing's records outgrow the caches, and without it
// the walk waits on the memory for the type and flag of every record.
constexpr std::int32_t kFetchedAhead = 8;
void FetchTypeAndFlag(const KeptOfRecords& kept, std::int32_t n) {
  if (n > MainSession.RecordCount || kept.Unmarked(n) || !WorkFiles.Main.IsDecoded(n)) return;
  const char* record = reinterpret_cast<const char*>(MainRecordInPlace(n));
  __builtin_prefetch(record + offsetof(core::EntityRecord, Type));
  __builtin_prefetch(record + offsetof(core::EntityRecord, MarkFlag));
}

// One walk over the drawing in its sheet frames, changing the mark flags,
// and the canvas drawn again once at its end (RedrawMarks: a recolour of
// what the last redraw drew, where it can be), with the pixels a full
// redraw leaves. A mark flag that cannot be written ends the walk: the
// flags written go back and "Disk Error !" is said. An unmarked record's
// type is read from what the store keeps of every record (none is read
// where the kinds of the drawing's records tell every new flag); a record
// itself is reached only where that does not tell its new flag (a marked
// one), or where it moves the sheet, and then read where the store holds
// it; only a record moving the sheet is copied. A build of the snap set under way
// aside is held meanwhile, so that the walk, the flag writes and the
// redraw have the processors, and goes on once the canvas is painted (a
// marking changes no piece of the set).
void MarkPass(Pass pass) {
  const bool snapBuildHeld = HoldSnapFilesBuildAside();
  MainSession.CanvasBusy = -1;
  SetBusy(true);
  BuildSheetTransform();
  MarkWrites marks(MainSession);
  std::int32_t changed = 0;
  const KeptOfRecords kept{WorkFiles.Main.Boxes(), WorkFiles.Main.Marks(), WorkFiles.Main.RecordCount()};
  // The record as marked, where it is drawn or moves the sheet: one room
  // for the walk, not one made (and cleared) for every record.
  core::EntityRecord copy;
  // Where the kinds tell every record's new flag from its flag, no type
  // is read: each stretch of unmarked records up to the next marked one is
  // taken whole, and of a marked record only its flag is read.
  const std::optional<UniformKinds> uniform = UniformKindsOf(pass);
  for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) {
    // Records unmarked by what is kept that do not move the sheet only
    // take their new flags: they are taken in a loop of their own, up to
    // the next record that is marked or moves the sheet, which the walk
    // below reaches.
    const std::int32_t last = std::min(MainSession.RecordCount, kept.KeptTo());
    bool taken = true;
    if (uniform && n <= last) {
      const std::uint8_t* marked = kept.Marked.data();
      const std::size_t from = static_cast<std::size_t>(n - 1), to = static_cast<std::size_t>(last);
      if (marked[from] == 0) {
        const void* next = std::memchr(marked + from, 1, to - from);
        const std::int32_t end =
            next == nullptr ? last + 1 : static_cast<std::int32_t>(static_cast<const std::uint8_t*>(next) - marked) + 1;
        if (uniform->UnmarkedFlag != 0) {
          if (!marks.WriteUnmarked(n, end - n, uniform->UnmarkedFlag)) break;
          changed += end - n;
          if (pass == Pass::Invert) MainSession.MarkedCount += end - n;
        }
        n = end - 1;
        continue;
      }
      // The records held are looked at where they lie, with no call a
      // record; one not held is read through the store.
      const workfiles::RecordStore& store = WorkFiles.Main;
      for (; n <= last && kept.Marked[static_cast<std::size_t>(n - 1)] != 0; ++n) {
        if (const core::EntityRecord* ahead = store.HeldRecord(n + kFetchedAhead)) __builtin_prefetch(&ahead->MarkFlag);
        const core::EntityRecord* held = store.HeldRecord(n);
        if (held == nullptr) held = MainRecordInPlace(n);
        if (held == nullptr) continue;
        const std::int16_t flag = held->MarkFlag, now = NewFlag(pass, uniform->Type, flag);
        if (now == flag) continue;
        if (!(taken = marks.Write(n, now, flag))) break;
        ++changed;
        if (pass == Pass::Invert) MainSession.MarkedCount += now != 0 ? 1 : -1;
      }
      if (!taken) break;
      --n;
      continue;
    }
    for (; n <= last && kept.Marked[static_cast<std::size_t>(n - 1)] == 0; ++n) {
      const std::int16_t type = kept.Boxes[static_cast<std::size_t>(n - 1)].Type;
      if (SheetType(type)) break;
      FetchTypeAndFlag(kept, n + kFetchedAhead);
      const std::int16_t now = NewFlag(pass, type, 0);
      if (now == 0) continue;
      if (!(taken = marks.Write(n, now, 0))) break;
      ++changed;
      if (pass == Pass::Invert) ++MainSession.MarkedCount;
    }
    if (!taken || n > MainSession.RecordCount) break;
    FetchTypeAndFlag(kept, n + kFetchedAhead);
    const core::EntityRecord* held = nullptr;
    std::int16_t type = 0, flag = 0;
    if (kept.Unmarked(n)) {
      type = kept.Boxes[static_cast<std::size_t>(n - 1)].Type;
    } else {
      held = MainRecordInPlace(n);
      if (held == nullptr) continue;
      type = held->Type;
      flag = held->MarkFlag;
    }
    const std::int16_t now = NewFlag(pass, type, flag);
    const bool sheet = SheetType(type);
    if (sheet && held == nullptr) held = MainRecordInPlace(n);
    if (now == flag) {
      if (sheet && held != nullptr) PopFlipRotate(n, *held);
      continue;
    }
    // The record as marked, copied before its flag is written (the write
    // may move what the store holds) where it moves the sheet.
    if (sheet) {
      if (held == nullptr) held = MainRecordInPlace(n);
      if (held == nullptr) continue;
      copy = *held;
      copy.MarkFlag = now;
    }
    if (!marks.Write(n, now, flag)) break;
    ++changed;
    if (pass == Pass::Invert) MainSession.MarkedCount += now != 0 ? 1 : -1;
    if (sheet) PopFlipRotate(n, copy);
  }
  SetBusy(false);
  // The count as the marking leaves it; Finish puts it back should a write
  // fail.
  if (pass == Pass::MarkAll || pass == Pass::MarkAllByKey)
    MainSession.MarkedCount = MainSession.RecordCount - 1 - SheetScan.RepositionRangeIndex;
  else if (pass == Pass::UnmarkAll)
    MainSession.MarkedCount = 0;
  MainSession.CanvasBusy = 0;
  // The canvas is drawn from the records held, with their new flags, while
  // the last of the flags go to the file; nothing is shown before Finish
  // has waited for them, and where one could not be written the canvas is
  // drawn again with the flags put back.
  const bool redraw = changed > 0;
  if (!marks.Finish(redraw ? std::function<void()>([] { SessionRedrawMarks(MainSession, 0); }) : nullptr) && redraw)
    SessionRedrawMarks(MainSession, 0);
  if (snapBuildHeld) RestartSnapFilesBuildAside();
}

void ByWindow(std::int16_t code, const char* prompt) {
  MainSession.CommandCode = code;
  MainSession.SavedCommandCode = 0;
  DisableCommandMenus();
  ShowStatus(prompt, MainSession.CurrentX, MainSession.CurrentY, -1);
}

void ByDialog(int index, bool unmark) {
  DisableCommandMenus();
  switch (index) {
    case 2: ShowEntityMark(unmark ? "Unmark by Entity" : "Mark by Entity"); break;
    case 3: ShowToolMark(unmark ? "Unmark by Tooling" : "Mark by Tooling"); break;
    case 4: ShowSettingMark(unmark ? "Unmark by Settings" : "Mark by Settings"); break;
    default: break;
  }
  EnableMenus();
}

}  // namespace

void MarkAll(bool byKey) {
  if (byKey) {
    MarkPass(Pass::MarkAllByKey);
    return;
  }
  DisableCommandMenus();
  MarkPass(Pass::MarkAll);
  EnableMenus();
}

void UnmarkAll() { MarkPass(Pass::UnmarkAll); }

void MarkItemClick(int index) {
  if (MainSession.RecordCount == 1) {
    Warn("There Are No Entities To Be Marked\nFor Transformation !");
    return;
  }
  if (MainSession.RecordCount == MainSession.MarkedCount + 1) {
    if (index != 1) Warn("All Entities Are Already Marked\nFor Transformation !");
    return;
  }
  if (index == 1)
    MarkAll(false);
  else if (index == 5)
    ByWindow(21, "Mark by Window");
  else
    ByDialog(index, false);
}

void UnmarkItemClick(int index) {
  if (index == 1) {
    if (MainSession.RecordCount == 1 || MainSession.MarkedCount == 0) return;
    DisableCommandMenus();
    UnmarkAll();
    EnableMenus();
    return;
  }
  if (MainSession.RecordCount == 1) {
    Warn("There Are No Entities To Be Unmarked !");
    return;
  }
  if (MainSession.MarkedCount == 0) {
    Warn("All Entities Are Already Unmarked !");
    return;
  }
  if (index == 5)
    ByWindow(22, "Unmark by Window");
  else
    ByDialog(index, true);
}

void InvertMarkItemClick(int) {
  DisableCommandMenus();
  MarkPass(Pass::Invert);
  EnableMenus();
}
