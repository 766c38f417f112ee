// The entity mark dialog: the kinds of the drawing, the groups of like
// entities within each kind (size, pitch, count, angle, side, name), and Ok
// marking or unmarking every entity of the ticked groups in one pass.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "core/Format.h"
#include "core/Helpers.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "edit/Marking.h"
#include "workfiles/CanvasRecords.h"
#include "workfiles/SheetTransform.h"
#include "workfiles/MarkWrites.h"

using core::EntityRecord;

namespace {

// Turns the drawing's records into lists of like entities, then turns the ticked rows back into a
// test that RunMarkPass applies to the records. BuildLists runs on Load, reads the records once,
// opens an entry for a record that no earlier entry holds, sorts the entries and fills the detail
// lists. One position k ties together the kind row, its detail list and KindEntries[k]; detail row
// j stands for entry j + 1. Accept copies the ticked entries, runs the pass and unloads the form,
// which clears KindEntries. SameMarkGroup decides membership by size when listing and when
// marking; EntryIndex narrows the candidates.
constexpr const char* kDegree = "\xC2\xB0";  // character 176 of the ANSI code page
constexpr std::int16_t kSinglePunches = core::TypePunch;
constexpr std::int16_t kMachineFunctions = 300;

// The order here is the order of the rows and so the position k used everywhere in the dialog. The
// first twelve rows are shared with the tooling window, so a new row placed among them also
// changes that window's list.
const std::vector<MarkKind> kMainKinds = {
    {"Single Punches", 210}, {"Grid Patterns", 225}, {"Line Patterns", 220},  {"Line Profiles", 120},
    {"Arc Patterns", 230},   {"Arc Profiles", 130},  {"Circles", 151},        {"Single-Ds", 152},
    {"Double-Ds", 153},      {"Obrounds", 154},      {"Rad-Rects", 155},      {"Rectangles", 156},
    {"Custom Shapes", 175},  {"Machine Functions", 300}, {"Parts / Multi-Parts", 500}, {"Bend Lines", 105},
};
// Takes the rows up to "Rectangles" and adds the machine functions; custom shapes, parts and bend
// lines are left out.
std::vector<MarkKind> ToolingKinds() {
  std::vector<MarkKind> kinds(kMainKinds.begin(), kMainKinds.begin() + 12);
  kinds.push_back({"Machine Functions", 300});
  return kinds;
}
// Must stay below kMainKinds: objects of one source file are initialised from top to bottom, and
// ToolingKinds copies from that list.
const std::vector<MarkKind> kToolingKinds = ToolingKinds();

struct MachineFunctionEntry {
  std::int16_t Type;
  const char* Text;
};
// A row appears only for a type that the drawing holds, in this order; the type travels to Accept
// as the row's item data.
constexpr MachineFunctionEntry kMachineFunctionEntries[] = {
    {core::TypeMove, "Forced Moves"},
    {core::TypeReposition, "Repositions"},
    {core::TypePartChute, "Part Chutes"},
    {core::TypeProgramStop, "Program Stops"},
};

// |a - b| < t with the difference taken in single precision.
bool Within(float a, float b, float t) { return std::fabs(static_cast<float>(a - b)) < t; }
// Ignores the sign, so a pitch of -25 and one of 25 count as equal.
bool AbsWithin(float a, float b, float t) { return Within(std::fabs(a), std::fabs(b), t); }

double Angle180(float a) { return core::NormaliseAngle180(a); }
// Angles brought into 0 to 180, compared without wrap-around: in single
// precision for the grouping, in double precision for Ok's matching.
bool AnglesWithin(float a, float b, bool matching) {
  // No wrap-around means that 0.05 and 179.95 degrees differ by 179.9 here and form two groups,
  // although the directions lie only 0.1 apart.
  const double d = Angle180(a) - Angle180(b);
  return matching ? std::fabs(d) < 0.1 : std::fabs(static_cast<float>(d)) < 0.1f;
}

// The key for comparing names without regard to case or padding. The cast to unsigned char is
// needed because toupper is undefined for negative values other than EOF, which bytes above 127
// can be.
std::string Folded(const core::FixedText<72>& text) {
  std::string t = text.Trimmed();
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

std::string Number(double value, int decimals) { return core::FormatValue(core::RoundTo(value, decimals), -1); }
// Lengths shown to 1 decimal in millimetres or 2 in inches (L1), or to 2
// in both (L2).
std::string L1(double mm) { return Machine.InchUnits != 0 ? Number(mm / 25.4, 2) : Number(mm, 1); }
std::string L2(double mm) { return Number(Machine.InchUnits != 0 ? mm / 25.4 : mm, 2); }
std::string Count(std::int16_t n) { return core::IntegerToText(n); }
// A side of zero adds nothing to the text.
std::string Side(std::int16_t side) { return side < 0 ? " - Inside" : side > 0 ? " - Outside" : ""; }

double Abs(std::int16_t n) { return std::fabs(static_cast<double>(n)); }

// Fills the keys from element 1, as KeysBelow reads them, and leaves the others at zero. At most
// six values fit.
void SetKeys(MarkEntry& e, std::initializer_list<double> keys) {
  int k = 1;
  for (double v : keys) e.SortKeys[static_cast<std::size_t>(k++)] = static_cast<float>(v);
}

// The keys set the order of the rows and take no part in the grouping. Signs are dropped where the
// group ignores them, so lines of -50 and 50 sort alike. Custom shapes and multi-parts are grouped
// by name yet sorted here by their numbers.
void FillSortKeys(std::int16_t kind, MarkEntry& e) {
  const EntityRecord& r = e.Entity;
  const float a = static_cast<float>(Angle180(r.Params[10]));
  switch (kind) {
    case core::TypeGridPattern:
      SetKeys(e, {std::fabs(r.Params[2]), Abs(r.IntParams[1]), std::fabs(r.Params[4]), Abs(r.IntParams[2]), a});
      break;
    case core::TypeLinePattern: SetKeys(e, {std::fabs(r.Params[2]), Abs(r.IntParams[1]), a}); break;
    case core::TypeLineProfile:
    case core::TypeBendLine: SetKeys(e, {std::fabs(r.Params[1]), a}); break;
    case core::TypeArcPattern: SetKeys(e, {r.Params[1], r.Params[12], static_cast<double>(r.IntParams[1])}); break;
    case core::TypeArcProfile: SetKeys(e, {r.Params[1], static_cast<double>(r.CompSide), std::fabs(r.Params[11])}); break;
    case core::TypeCircle: SetKeys(e, {r.Params[1], static_cast<double>(r.CompSide)}); break;
    case core::TypeRadRect: SetKeys(e, {r.Params[1], r.Params[2], r.Params[3], r.Params[10], static_cast<double>(r.CompSide)}); break;
    case core::TypeMultiPart: SetKeys(e, {r.Params[1], r.Params[2], r.Params[10]}); break;
    default:  // the other shapes and custom shapes
      SetKeys(e, {r.Params[1], r.Params[2], r.Params[10], static_cast<double>(r.CompSide)});
      break;
  }
}

// The first tolerance field of a kind, which the entries are bucketed by
// (a record within the tolerance lies in the same or a neighbouring bucket),
// with the fields the kind compares for equality folded into the bucket:
// only those that `SameMarkGroup` compares, or one group would fall into
// two buckets (a line or arc pattern's IntParams(2) is no part of its group).
struct Bucketing {
  float Value;
  // Must not be smaller than the tolerance SameMarkGroup applies to the same field, or a matching
  // record could lie two cells away, where Holds does not look.
  float Width;
  long long Exact;
};
Bucketing BucketOf(std::int16_t kind, const EntityRecord& r) {
  // The counts are moved to separate bit positions so that a grid of 3 by 5 and one of 5 by 3 get
  // different values.
  const long long hits = static_cast<long long>(r.IntParams[1]) << 20;
  const long long grid = hits ^ (static_cast<long long>(r.IntParams[2]) << 40);
  switch (kind) {
    case core::TypeGridPattern: return {std::fabs(r.Params[2]), 0.1f, grid};
    case core::TypeLinePattern: return {std::fabs(r.Params[2]), 0.1f, hits};
    case core::TypeLineProfile:
    case core::TypeBendLine: return {std::fabs(r.Params[1]), 0.1f, 0};
    case core::TypeArcPattern: return {r.Params[1], 0.1f, hits};
    case core::TypeArcProfile:
    case core::TypeCircle: return {r.Params[1], 0.01f, r.CompSide};
    default: return {r.Params[1], 0.01f, r.CompSide};  // the shapes
  }
}

// The entries opened so far for one kind, found by their bucket so that a
// record is compared only with entries that may hold it.
class EntryIndex {
 public:
  explicit EntryIndex(std::int16_t kind) : kind_(kind) {}
  void Add(const EntityRecord& r, std::size_t entry) {
    // These two kinds are grouped by name alone, so they need no cell; BucketOf has no case for
    // them.
    if (kind_ == core::TypeCustomShape || kind_ == core::TypeMultiPart) {
      byText_.emplace(Folded(r.Text), entry);
      return;
    }
    const Bucketing b = BucketOf(kind_, r);
    buckets_[Key(b, Cell(b))].push_back(entry);
  }
  // Some entry among `entries` whose representative holds the record.
  bool Holds(const std::vector<MarkEntry>& entries, const EntityRecord& r, bool matching) const {
    // An equal folded name is the whole test here, so neither the entries nor `matching` is
    // consulted.
    if (kind_ == core::TypeCustomShape || kind_ == core::TypeMultiPart) return byText_.count(Folded(r.Text)) != 0;
    const Bucketing b = BucketOf(kind_, r);
    const long long cell = Cell(b);
    // Example with width 0.1: pitches 25.47 and 25.38 differ by 0.09 and belong together, but lie
    // in cells 254 and 253. Looking at one cell alone would miss the entry and open a second one
    // for the same group.
    for (long long c = cell - 1; c <= cell + 1; ++c) {
      auto it = buckets_.find(Key(b, c));
      if (it == buckets_.end()) continue;
      // Sharing a bucket is only a hint, as different values can give the same key; the full
      // comparison decides.
      for (std::size_t e : it->second)
        if (SameMarkGroup(kind_, r, entries[e].Entity, matching)) return true;
    }
    return false;
  }

 private:
  static long long Cell(const Bucketing& b) {
    const double c = std::floor(static_cast<double>(b.Value) / static_cast<double>(b.Width));
    // A value that is not finite goes to cell 0, and the clamp keeps the conversion to an integer
    // within range.
    return std::isfinite(c) ? static_cast<long long>(std::clamp(c, -1e15, 1e15)) : 0;
  }
  static long long Key(const Bucketing& b, long long cell) { return cell * 1000003LL ^ b.Exact; }
  std::int16_t kind_;
  std::unordered_map<long long, std::vector<std::size_t>> buckets_;
  std::unordered_multimap<std::string, std::size_t> byText_;
};

// Compares key by key, the first difference deciding. Entries equal in all six keys are not below
// each other, in either direction.
bool KeysBelow(const MarkEntry& a, const MarkEntry& b) {
  for (int k = 1; k <= 6; ++k) {
    if (a.SortKeys[static_cast<std::size_t>(k)] < b.SortKeys[static_cast<std::size_t>(k)]) return true;
    if (a.SortKeys[static_cast<std::size_t>(k)] > b.SortKeys[static_cast<std::size_t>(k)]) return false;
  }
  return false;
}

// Halves a gap with ties going to the even number: 7 gives 4, 5 gives 2, and 1 gives 0, which ends
// the sort.
long HalfGap(long n) { return static_cast<long>(core::RoundHalfEven(static_cast<double>(n) / 2.0)); }

}  // namespace

const std::vector<MarkKind>& MarkKinds(bool mainWindow) { return mainWindow ? kMainKinds : kToolingKinds; }

// Compares with the entry's representative, not with the other members, so the order of the
// records matters. Take line profiles of 100.00, 100.08 and 100.16 at one angle: the second joins
// the first, while the third is 0.16 away and opens its own entry. In Ok's pass, ticking only the
// third's row also marks the second, which is within 0.1 of it.
bool SameMarkGroup(std::int16_t kind, const EntityRecord& r, const EntityRecord& e, bool matching) {
  switch (kind) {
    case core::TypeGridPattern:
      return r.IntParams[1] == e.IntParams[1] && r.IntParams[2] == e.IntParams[2] &&
             AbsWithin(r.Params[2], e.Params[2], 0.1f) && AbsWithin(r.Params[4], e.Params[4], 0.1f) &&
             AnglesWithin(r.Params[10], e.Params[10], matching);
    case core::TypeLinePattern:
      return r.IntParams[1] == e.IntParams[1] && AbsWithin(r.Params[2], e.Params[2], 0.1f) &&
             AnglesWithin(r.Params[10], e.Params[10], matching);
    case core::TypeLineProfile:
    case core::TypeBendLine:
      return AbsWithin(r.Params[1], e.Params[1], 0.1f) && AnglesWithin(r.Params[10], e.Params[10], matching);
    case core::TypeArcPattern:
      // The radius is compared with its sign, the angular spacing without; the pattern's own angle
      // plays no part.
      return r.IntParams[1] == e.IntParams[1] && Within(r.Params[1], e.Params[1], 0.1f) &&
             AbsWithin(r.Params[12], e.Params[12], 0.1f);
    case core::TypeArcProfile:
      return Within(r.Params[1], e.Params[1], 0.01f) && AbsWithin(r.Params[11], e.Params[11], 0.1f) &&
             r.CompSide == e.CompSide;
    case core::TypeCircle: return Within(r.Params[1], e.Params[1], 0.01f) && r.CompSide == e.CompSide;
    case core::TypeRadRect:
      // Only this shape has a third size to compare; the rest of its test is shared with the
      // shapes below.
      if (!Within(r.Params[3], e.Params[3], 0.01f)) return false;
      [[fallthrough]];
    case core::TypeSingleD:
    case core::TypeDoubleD:
    case core::TypeObround:
    case core::TypeRectangle:
      // The rotation is compared as stored, not brought into 0 to 180: rectangles turned by 10 and
      // 190 degrees are two groups, whereas lines at these angles are one.
      return Within(r.Params[1], e.Params[1], 0.01f) && Within(r.Params[2], e.Params[2], 0.01f) &&
             Within(r.Params[10], e.Params[10], 0.1f) && r.CompSide == e.CompSide;
    case core::TypeCustomShape:
    case core::TypeMultiPart: return Folded(r.Text) == Folded(e.Text);
    default: return false;
  }
}

// Describes the representative only, rounded for display. Other members may differ from it within
// the tolerance, and two rows can show the same text when their difference is lost in rounding.
std::string MarkEntryText(std::int16_t kind, const EntityRecord& r) {
  const std::string a = Number(Angle180(r.Params[10]), 1) + kDegree;
  // The shapes show the rotation as stored, in keeping with how SameMarkGroup compares it.
  const std::string turned = Number(r.Params[10], 1) + kDegree;
  switch (kind) {
    case core::TypeGridPattern:
      return Count(r.IntParams[1]) + "x" + L1(std::fabs(r.Params[2])) + " by " + Count(r.IntParams[2]) + "x" +
             L1(std::fabs(r.Params[4])) + " at " + a;
    case core::TypeLinePattern: return Count(r.IntParams[1]) + "x" + L1(std::fabs(r.Params[2])) + " at " + a;
    case core::TypeLineProfile:
    case core::TypeBendLine: return L1(std::fabs(r.Params[1])) + " at " + a;
    case core::TypeArcPattern:
      return Count(r.IntParams[1]) + "x" + Number(std::fabs(r.Params[12]), 1) + kDegree + " r" + L1(r.Params[1]);
    case core::TypeArcProfile:
      return L2(r.Params[1]) + " by " + Number(std::fabs(r.Params[11]), 1) + kDegree + Side(r.CompSide);
    // Params(1) is the radius and the row shows the diameter: 6.35 becomes 12.7 in millimetres or
    // 0.5 in inches.
    case core::TypeCircle: return L2(2.0 * r.Params[1]) + Side(r.CompSide);
    case core::TypeSingleD:
    case core::TypeDoubleD:
      return L2(2.0 * r.Params[1]) + "x" + L2(r.Params[2]) + " at " + turned + Side(r.CompSide);
    case core::TypeObround:
    case core::TypeRectangle: return L2(r.Params[1]) + "x" + L2(r.Params[2]) + " at " + turned + Side(r.CompSide);
    case core::TypeRadRect:
      return L2(r.Params[1]) + "x" + L2(r.Params[2]) + "r" + L2(r.Params[3]) + " at " + turned + Side(r.CompSide);
    default: return r.Text.Trimmed();  // custom shapes, multi-parts
  }
}

// A Shell sort over elements 1 to n, leaving the unused element 0 in place. With n = 7 the gaps
// are 4, 2 and 1; with one entry or none the first gap is 0 and nothing moves.
void SortMarkEntries(std::vector<MarkEntry>& entries) {
  const long n = static_cast<long>(entries.size()) - 1;
  for (long gap = HalfGap(n); gap > 0; gap = HalfGap(gap)) {
    for (long i = gap; i <= n - 1; ++i) {
      for (long j = i - gap + 1; j >= 1; j -= gap) {
        // Equal entries are swapped too, so their earlier order is not kept. The loop still ends
        // because j falls by the gap each time.
        if (KeysBelow(entries[static_cast<std::size_t>(j)], entries[static_cast<std::size_t>(j + gap)])) break;
        std::swap(entries[static_cast<std::size_t>(j)], entries[static_cast<std::size_t>(j + gap)]);
      }
    }
  }
}

// Walks the records in drawing order, starting at record 2. The flag is -1 for marked and 0 for
// unmarked, and the callers' `matches` only has to judge the record, not its present mark.
void RunMarkPass(EditSession& s, std::int16_t unmarkMode, std::int16_t markedMode,
                 const std::function<bool(const EntityRecord&)>& matches) {
  const bool main = s.Window == CanvasWindow::Main;
  if (s.Links.SetPointers) s.Links.SetPointers(s.Window, Pointer::Hourglass, Pointer::Hourglass);
  s.CanvasBusy = -1;
  if (main) BuildSheetTransform();
  const std::int32_t count = s.RecordCount;
  // A flag that cannot be written ends the pass: the flags written go back
  // ("Disk Error !" said).
  MarkWrites marks(s);
  for (std::int32_t n = 2; n <= count; ++n) {
    EntityRecord r;
    if (!ReadWindowRecord(s.Window, n, r)) break;
    // Skipping records already in the wanted state keeps MarkedCount right: marking a group of
    // five with two marked adds three, not five.
    const bool wouldChange = unmarkMode != 0 ? r.MarkFlag != 0 : r.MarkFlag != -1;
    // The order of the tests matters for cost, since `matches` may read a library drawing for the
    // record; it is asked only when the flag would change.
    if (wouldChange && matches(r)) {
      r.MarkFlag = unmarkMode != 0 ? 0 : -1;
      if (!marks.Write(n, r)) break;
      SessionDrawEntity(s, n, r, unmarkMode != 0 ? 1 : markedMode);
      s.MarkedCount += unmarkMode != 0 ? -1 : 1;
    }
    // Done for these records whether or not their mark changed, and after their own drawing,
    // because the records that follow are drawn under the transform left here.
    if (main && (r.Type == core::TypeReposition || r.Type == core::TypeFlipRotate)) PopFlipRotate(n, r);
  }
  // Reached after a break as well as after a full pass, so the writes are closed and the pointers
  // restored either way.
  marks.Finish();
  s.CanvasBusy = 0;
  if (s.Links.SetPointers) s.Links.SetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
}

// The session's address decides between the main and the tooling form, and with it the set of
// kinds. The handlers capture `this`, so the dialog must stay at its address while its form can
// raise events.
EntityMarkDialog::EntityMarkDialog(EditSession& session)
    : s(session), main(&session == &MainSession), form(main ? "EntityMark" : "ITEntityMark") {
  form.SetCaption("Entity Mark");
  form.SetClientSize(main ? 6300 : 5700, 4500);
  const std::vector<MarkKind>& kinds = MarkKinds(main);
  entityList = &form.Add<platform::ListBox>("EntityList");
  entityList->Move(120, 120, 2400, 3300);
  entityList->Click = [this] { ShowKind(); };
  entityList->DblClick = [this] { ShowKind(); };
  const int detailWidth = main ? 3480 : 2880;
  // One list per kind, all in the same place and hidden; ShowKind reveals one. Separate lists let
  // each kind keep its ticks while another is shown.
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    auto& list = form.Add<platform::ListBox>("DetailList", static_cast<int>(k));
    list.Move(2640, 120, detailWidth, 3300);
    list.SetMultiSelect(1);
    list.SetVisible(false);
    list.DblClick = [this] { entityList->SetFocus(); };
    detailLists.push_back(&list);
  }
  selectPanel = &form.Add<platform::Panel>("SelectPanel");
  selectPanel->Move(2640, 3540, detailWidth, 480);
  selectPanel->SetCaption("");
  selectPanel->SetVisible(false);
  for (int i = 1; i <= 2; ++i) {
    auto& b = selectPanel->Add<platform::CommandButton>("Select", i);
    b.Move(60 + (i - 1) * (detailWidth / 2), 60, detailWidth / 2 - 120, 360);
    b.SetCaption(i == 1 ? "Select All" : "Deselect All");
    b.Click = [this, i] { SelectAll(i == 1); };
  }
  buttonPanel = &form.Add<platform::Panel>("ButtonPanel");
  buttonPanel->Move(120, 3540, 2400, 480);
  buttonPanel->SetCaption("");
  buttonPanel->SetVisible(false);
  auto& ok = buttonPanel->Add<platform::CommandButton>("InptOk");
  ok.Move(60, 60, 1080, 360);
  ok.SetCaption("Ok");
  ok.Click = [this] { Accept(); };
  auto& cancel = buttonPanel->Add<platform::CommandButton>("InptCncl");
  cancel.Move(1260, 60, 1080, 360);
  cancel.SetCaption("Cancel");
  cancel.Click = [this] { form.Unload(); };
  form.LoadEvent = [this] { BuildLists(); };
  form.Activate = [this] { FirstFocus(); };
  // Resetting `activated` lets the next Load and focus settle the mode again from the caption.
  form.UnloadEvent = [this](int&) {
    KindEntries.clear();
    activated = false;
  };
}

void EntityMarkDialog::BuildLists() {
  if (s.Links.SetPointers) s.Links.SetPointers(s.Window, Pointer::Hourglass, Pointer::Hourglass);
  platform::SetBusyCursor(form, true);
  const std::vector<MarkKind>& kinds = MarkKinds(main);
  entityList->Clear();
  // Each kind starts with the unused element 0, so an empty kind has size 1.
  KindEntries.assign(kinds.size(), std::vector<MarkEntry>(1));
  std::vector<EntityRecord> records;
  records.reserve(static_cast<std::size_t>(std::max(0, s.RecordCount - 1)));
  for (std::int32_t n = 2; n <= s.RecordCount; ++n) {
    EntityRecord r;
    // A failed read ends the collection, and the lists are built from the records read so far.
    if (!ReadWindowRecord(s.Window, n, r)) break;
    records.push_back(r);
  }
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const std::int16_t code = kinds[k].Code;
    entityList->AddItem(kinds[k].Caption);
    entityList->SetItemData(entityList->NewIndex(), code);
    platform::ListBox& detail = *detailLists[k];
    detail.Clear();
    std::vector<MarkEntry>& entries = KindEntries[k];
    // The first record of a type opens its entry, "All Single Punches" or
    // one per machine function.
    const auto addFirst = [&](std::int16_t type, const char* text) {
      // One record is enough to show that the type occurs; without any, no row is added.
      auto first = std::find_if(records.begin(), records.end(), [&](const EntityRecord& r) { return r.Type == type; });
      if (first == records.end()) return;
      MarkEntry e;
      e.EntryText = text;
      core::CopyEntity(*first, e.Entity);
      entries.push_back(e);
      detail.AddItem(text);
      detail.SetItemData(detail.NewIndex(), type);
    };
    if (code == kSinglePunches) {
      addFirst(core::TypePunch, "All Single Punches");
      continue;
    }
    if (code == kMachineFunctions) {
      for (const MachineFunctionEntry& f : kMachineFunctionEntries) addFirst(f.Type, f.Text);
      continue;
    }
    EntryIndex index(code);
    for (const EntityRecord& r : records) {
      // The single-precision comparison is used for listing; Accept passes true to use the
      // double-precision one.
      if (r.Type != code || index.Holds(entries, r, false)) continue;
      // The size includes element 0, so the loop stops when 32767 entries exist and a further
      // group would be opened.
      if (entries.size() > 32767) break;  // a kind's count is a 16-bit number
      MarkEntry e;
      core::CopyEntity(r, e.Entity);
      e.EntryText = MarkEntryText(code, r);
      FillSortKeys(code, e);
      entries.push_back(e);
      index.Add(r, entries.size() - 1);
    }
    // The index holds positions from before the sort, so it must not be used beyond this point.
    // The rows are added afterwards to keep row j on entry j + 1.
    SortMarkEntries(entries);
    // A multi-part shows its file name only, while the group is told by the whole text. Files of
    // one name in two folders therefore give two rows that read alike.
    for (std::size_t j = 1; j < entries.size(); ++j)
      detail.AddItem(code == core::TypeMultiPart ? core::FileNameOfPath(entries[j].EntryText) : entries[j].EntryText);
  }
  platform::SetBusyCursor(form, false);
  if (s.Links.SetPointers) s.Links.SetPointers(s.Window, Pointer::Default, Pointer::Crosshair);
}

void EntityMarkDialog::FirstFocus() {
  // Activate can come more than once, and Accept calls this too; only the first call after a Load
  // acts.
  if (activated) return;
  activated = true;
  // The search is case-sensitive: "Unmark by Entity" gives -1 and "Mark by Entity" gives 0.
  UnmarkMode = form.Caption().find("Un") != std::string::npos ? -1 : 0;
  buttonPanel->SetVisible(true);
  form.SetDefaultButton(form.Get<platform::CommandButton>("InptOk"));
  form.SetCancelButton(form.Get<platform::CommandButton>("InptCncl"));
  entityList->SetListIndex(0);
  entityList->SetFocus();
}

void EntityMarkDialog::ShowKind() {
  // Hiding leaves the ticks in place, so Ok acts on the ticked rows of every kind, not just the
  // visible one.
  for (platform::ListBox* l : detailLists) l->SetVisible(false);
  selectPanel->SetVisible(false);
  const int k = entityList->ListIndex();
  if (k < 0 || k >= static_cast<int>(detailLists.size())) return;
  platform::ListBox& detail = *detailLists[static_cast<std::size_t>(k)];
  detail.SetVisible(true);
  selectPanel->SetVisible(true);
  detail.SetListIndex(-1);
}

// Acts on the kind currently shown; ticks in the others stay.
void EntityMarkDialog::SelectAll(bool tick) {
  const int k = entityList->ListIndex();
  if (k < 0 || k >= static_cast<int>(detailLists.size())) return;
  platform::ListBox& detail = *detailLists[static_cast<std::size_t>(k)];
  for (int j = 0; j < detail.ListCount(); ++j) detail.SetSelected(j, tick);
  detail.SetListIndex(-1);
  entityList->SetFocus();
}

void EntityMarkDialog::Accept() {
  // Settles the mode when Ok is pressed before the form has had its first focus; otherwise it does
  // nothing.
  FirstFocus();
  // The ticked entries of every kind, each kind's kept in a bucket index.
  struct Chosen {
    std::int16_t Code = 0;
    bool All = false;                 // "All Single Punches"
    std::vector<std::int16_t> Types;  // machine functions
    // Begins with an unused element to keep positions counting from 1, so a size above 1 means
    // that something was ticked.
    std::vector<MarkEntry> Entries{MarkEntry{}};
  };
  std::vector<Chosen> chosen;
  for (std::size_t k = 0; k < detailLists.size(); ++k) {
    Chosen c;
    c.Code = static_cast<std::int16_t>(entityList->ItemData(static_cast<int>(k)));
    const platform::ListBox& detail = *detailLists[k];
    for (int j = 0; j < detail.ListCount(); ++j) {
      if (!detail.Selected(j)) continue;
      if (c.Code == kSinglePunches) c.All = true;
      else if (c.Code == kMachineFunctions) c.Types.push_back(static_cast<std::int16_t>(detail.ItemData(j)));
      else c.Entries.push_back(KindEntries[k][static_cast<std::size_t>(j) + 1]);
    }
    if (c.All || !c.Types.empty() || c.Entries.size() > 1) chosen.push_back(std::move(c));
  }
  if (!chosen.empty()) {
    // Runs parallel to `chosen`: indexes[i] was built from chosen[i], and its positions refer to
    // that element's Entries, not to KindEntries.
    std::vector<EntryIndex> indexes;
    for (const Chosen& c : chosen) {
      indexes.emplace_back(c.Code);
      for (std::size_t e = 1; e < c.Entries.size(); ++e) indexes.back().Add(c.Entries[e].Entity, e);
    }
    platform::SetBusyCursor(form, true);
    RunMarkPass(s, UnmarkMode, 3, [&](const EntityRecord& r) {
      for (std::size_t i = 0; i < chosen.size(); ++i) {
        const Chosen& c = chosen[i];
        // The code of this row is not compared with the record's type; the types of the ticked
        // rows are.
        if (c.Code == kMachineFunctions) {
          if (std::find(c.Types.begin(), c.Types.end(), r.Type) != c.Types.end()) return true;
        } else if (c.Code == r.Type) {
          if (c.All || indexes[i].Holds(c.Entries, r, true)) return true;
        }
      }
      return false;
    });
    platform::SetBusyCursor(form, false);
  }
  // Comes last and also when nothing was ticked, in which case Ok closes the dialog without a
  // pass.
  form.Unload();
}

void ShowEntityMark(EditSession& s, const std::string& caption) {
  EntityMarkDialog dialog(s);
  dialog.form.SetCaption(caption);
  dialog.form.Load();
  dialog.form.ShowModal();
}

void ShowEntityMark(const std::string& caption) { ShowEntityMark(MainSession, caption); }
