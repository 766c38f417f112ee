// The list controls: combo boxes, list boxes, and the drive, folder and
// file lists.

#include <QComboBox>
#include <QStandardItemModel>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <set>

#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/detail/Native.h"

namespace platform {

using detail::AttachWidget;
using detail::FromQt;
using detail::ToQt;

namespace {

// The cast is unchecked, so W must be the widget class the control's own constructor attached:
// QComboBox for ComboBox and DriveList, QListWidget for ListBox, FolderList and FileList.
template <class W>
W* As(const Control& c) {
  return static_cast<W*>(c.Data().widget.data());
}

// Runs `change` as code, so that the signals it causes raise no event of
// the user's.
template <class F>
void ByCode(const Control& c, F change) {
  // The old value is put back rather than false, so that a nested call does not end the
  // suppression of the outer one. It works because the signals run their slots inside change(),
  // while the flag is still set.
  bool& flag = c.Data().settingByCode;
  const bool before = flag;
  flag = true;
  change();
  flag = before;
}

}  // namespace

// ----------------------------------------------------------------- ComboBox

ComboBox::ComboBox(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* w = new QComboBox;
  w->setMaxVisibleItems(12);
  // Without NoInsert, pressing Enter in an editable box would add the typed text to the list.
  w->setInsertPolicy(QComboBox::NoInsert);
  // The activated signal comes only from a choice by the user, and also when the item already
  // chosen is picked again, so Click is raised then too.
  QObject::connect(w, &QComboBox::activated, w, [this](int) {
    if (!Data().settingByCode && Click) Click();
  });
  AttachWidget(*this, w);
}

// Switches between a plain drop-down list and one with an edit field, keeping the chosen item. The
// edit field exists only while the box is editable, so its setup is repeated each time it is
// switched on.
void ComboBox::SetEditable(bool editable) {
  auto* w = As<QComboBox>(*this);
  if (editable == w->isEditable()) return;
  const int at = w->currentIndex();
  ByCode(*this, [&] {
    w->setEditable(editable);
    if (editable) {
      // A typed text stays as typed: no completion from the list, which
      // would make "3" the item "315" once the focus leaves the box.
      w->setCompleter(nullptr);
      QLineEdit* edit = w->lineEdit();
      // The edit field is a widget of its own inside the combo box, so it has to be routed to this
      // control separately.
      detail::RouteInnerWidget(*this, edit);
      // textEdited is sent for the user's typing but not for text set by code, which is why the
      // flag is not tested here; SetText raises Change itself.
      QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString&) {
        if (Change) Change();
      });
      if (at < 0) w->setEditText(QString());
    }
    w->setCurrentIndex(at);
  });
}
bool ComboBox::Editable() const { return As<QComboBox>(*this)->isEditable(); }

std::string ComboBox::Text() const { return FromQt(As<QComboBox>(*this)->currentText()); }
void ComboBox::SelectAllText() {
  auto* w = As<QComboBox>(*this);
  if (QLineEdit* edit = w->lineEdit()) edit->selectAll();
}

// With a selection this is its first character, not the cursor, which may stand at either end of
// it. A box without an edit field gives 0.
int ComboBox::SelStart() const {
  const QLineEdit* edit = As<QComboBox>(*this)->lineEdit();
  if (edit == nullptr) return 0;
  return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}
// Drops the selection, so SelLength is 0 afterwards. To select a range, set the start first and
// then the length.
void ComboBox::SetSelStart(int start) {
  QLineEdit* edit = As<QComboBox>(*this)->lineEdit();
  if (edit == nullptr) return;
  edit->deselect();
  edit->setCursorPosition(std::clamp(start, 0, static_cast<int>(edit->text().size())));
}
int ComboBox::SelLength() const {
  const QLineEdit* edit = As<QComboBox>(*this)->lineEdit();
  return edit != nullptr && edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
}
void ComboBox::SetSelLength(int length) {
  QLineEdit* edit = As<QComboBox>(*this)->lineEdit();
  if (edit == nullptr) return;
  // Read before anything is deselected, since SelStart depends on the selection. It never exceeds
  // the text length, so the upper bound below is not negative: with 5 characters and start 3, a
  // length of 10 becomes 2.
  const int start = SelStart();
  length = std::clamp(length, 0, static_cast<int>(edit->text().size()) - start);
  if (length == 0) {
    edit->deselect();
    edit->setCursorPosition(start);
  } else {
    edit->setSelection(start, length);
  }
}

// An editable box takes any text and raises Change once, or not at all when the text is already
// there. Otherwise the text must equal an item, case included; with no match findText gives -1,
// and SetListIndex then clears the choice.
void ComboBox::SetText(const std::string& text) {
  auto* w = As<QComboBox>(*this);
  if (w->isEditable()) {
    if (w->currentText() == ToQt(text)) return;
    ByCode(*this, [&] { w->setEditText(ToQt(text)); });
    if (Change) Change();
  } else {
    SetListIndex(w->findText(ToQt(text), Qt::MatchFixedString | Qt::MatchCaseSensitive));
  }
}

namespace {
// Qt makes the first item current when a list gains its first item; these
// lists keep "none chosen" and the edit text as they were.
template <class F>
void KeepChoice(QComboBox* w, F change) {
  const int at = w->currentIndex();
  const QString text = w->currentText();
  // Blocking the signals of the box keeps the passing changes of index and text from reaching any
  // handler. The former blocking state is restored at the end, so calls may be nested.
  const bool blocked = w->blockSignals(true);
  change();
  if (at < 0 && w->currentIndex() != -1) w->setCurrentIndex(-1);
  // This must follow the index reset, because setting the index to -1 also empties the edit text.
  if (w->isEditable() && w->currentText() != text) w->setEditText(text);
  w->blockSignals(blocked);
}
}  // namespace

// A negative position, or one past the end, appends. The new item gets item data 0, and its
// position is kept so that a caller can pass NewIndex() to SetItemData.
void ComboBox::AddItem(const std::string& item, int at) {
  auto* w = As<QComboBox>(*this);
  const int position = at < 0 || at > w->count() ? w->count() : at;
  KeepChoice(w, [&] { w->insertItem(position, ToQt(item), QVariant(qlonglong(0))); });
  newIndex_ = position;
}
// Item k gets data[k], or 0 where data is shorter than items; surplus data is ignored. An empty
// list changes nothing, NewIndex included.
void ComboBox::AddItems(const std::vector<std::string>& items, const std::vector<long>& data) {
  if (items.empty()) return;
  auto* w = As<QComboBox>(*this);
  // A QComboBox has a QStandardItemModel unless it was given another model; with any other, the
  // items are added one by one.
  auto* model = qobject_cast<QStandardItemModel*>(w->model());
  auto dataOf = [&](std::size_t k) { return QVariant(qlonglong(k < data.size() ? data[k] : 0)); };
  KeepChoice(w, [&] {
    if (model == nullptr) {
      for (std::size_t k = 0; k < items.size(); ++k) w->addItem(ToQt(items[k]), dataOf(k));
      return;
    }
    // One insertion for the whole list rather than one per item.
    QList<QStandardItem*> rows;
    rows.reserve(static_cast<qsizetype>(items.size()));
    for (std::size_t k = 0; k < items.size(); ++k) {
      auto* item = new QStandardItem(ToQt(items[k]));
      // Qt::UserRole is the role that itemData and setItemData use by default, so ItemData finds
      // the value here.
      item->setData(dataOf(k), Qt::UserRole);
      rows.push_back(item);
    }
    // The model takes ownership of the row items, so they are not deleted here.
    model->invisibleRootItem()->appendRows(rows);
  });
  newIndex_ = w->count() - 1;
}
// Removes an item without raising Click or Change. Of a, b, c with b chosen, removing a leaves b
// chosen at index 0, while removing b leaves none chosen instead of a neighbour.
void ComboBox::RemoveItem(int at) {
  auto* w = As<QComboBox>(*this);
  if (at < 0 || at >= w->count()) return;
  const bool blocked = w->blockSignals(true);
  // The index and the text are both read before the removal, which may alter them.
  const int current = w->currentIndex();
  const QString text = w->currentText();
  w->removeItem(at);
  if (current == at) w->setCurrentIndex(-1);
  // Text the user typed survives the removal of some other item; it is emptied only when the
  // current item itself goes.
  if (w->isEditable()) w->setEditText(current == at ? QString() : text);
  w->blockSignals(blocked);
}
void ComboBox::Clear() {
  auto* w = As<QComboBox>(*this);
  const bool blocked = w->blockSignals(true);
  w->clear();
  w->blockSignals(blocked);
}
int ComboBox::ListCount() const { return As<QComboBox>(*this)->count(); }
std::string ComboBox::List(int at) const {
  auto* w = As<QComboBox>(*this);
  return at >= 0 && at < w->count() ? FromQt(w->itemText(at)) : std::string();
}
void ComboBox::SetList(int at, const std::string& item) {
  auto* w = As<QComboBox>(*this);
  if (at >= 0 && at < w->count()) {
    KeepChoice(w, [&] { w->setItemText(at, ToQt(item)); });
  }
}
// An index out of range gives 0, which cannot be told from a stored 0.
long ComboBox::ItemData(int at) const {
  auto* w = As<QComboBox>(*this);
  return at >= 0 && at < w->count() ? static_cast<long>(w->itemData(at).toLongLong()) : 0;
}
void ComboBox::SetItemData(int at, long data) {
  auto* w = As<QComboBox>(*this);
  if (at >= 0 && at < w->count()) w->setItemData(at, QVariant(qlonglong(data)));
}
int ComboBox::ListIndex() const {
  auto* w = As<QComboBox>(*this);
  // An edit text that no longer matches the chosen item means none chosen.
  const int at = w->currentIndex();
  // For example, with item "315" chosen and the text then cut to "3", Qt still reports the item as
  // current, but the result here is -1.
  if (at >= 0 && w->isEditable() && w->currentText() != w->itemText(at)) return -1;
  return at;
}
void ComboBox::SetListIndex(int at) {
  auto* w = As<QComboBox>(*this);
  if (at < -1 || at >= w->count()) return;
  // The comparison uses ListIndex and not Qt's index. After the text of a chosen item was edited,
  // choosing that item again therefore goes on and puts its text back, while -1 returns early and
  // leaves the typed text alone.
  if (at == ListIndex()) return;
  ByCode(*this, [&] {
    const bool blocked = w->blockSignals(true);
    w->setCurrentIndex(at);
    if (at < 0 && w->isEditable()) w->setEditText(QString());
    w->blockSignals(blocked);
  });
  // Choosing by code raises Click too, once and after the change, so the handler already sees the
  // new ListIndex. As the signals were blocked, no second Click can come from Qt.
  if (Click) Click();
}
int ComboBox::NewIndex() const { return newIndex_; }

// ------------------------------------------------------------------ ListBox

namespace {

// Joins a list widget to its control's events. Selection changes made under ByCode are dropped
// here, so a method that wants a Click for them must raise it itself. The control is captured by
// reference and has to outlive the connection, which ends with the widget.
void ConnectListEvents(Control& c, QListWidget* w, std::function<void()> click) {
  QObject::connect(w, &QListWidget::itemSelectionChanged, w, [&c, click] {
    if (!c.Data().settingByCode) click();
  });
  QObject::connect(w, &QListWidget::itemDoubleClicked, w, [&c](QListWidgetItem*) {
    if (c.DblClick) c.DblClick();
  });
}

}  // namespace

ListBox::ListBox(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* w = new QListWidget;
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  w->setUniformItemSizes(true);
  // The lambda looks up Click at each event. Passing Click itself would copy it while still empty,
  // and a handler assigned later would never run.
  ConnectListEvents(*this, w, [this] {
    if (Click) Click();
  });
  AttachWidget(*this, w);
}
// The distance from the control's left edge to its item text, in twips. With a frame of 1 pixel
// and a style margin of 2, it is 1 + (2 + 1) = 4 pixels, or 60 twips.
int ListBox::TextLeft() const {
  auto* w = As<QListWidget>(*this);
  // The style is applied to a widget only when it is polished, which may not have happened before
  // its first showing.
  w->ensurePolished();
  // The view's frame, then the margin the item delegate leaves before text.
  const int margin = w->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
  return PixelsToTwips(w->frameWidth() + margin);
}
// Mode 1 lets each click switch one item on or off, mode 2 selects ranges with Shift and Ctrl, and
// 0 allows a single item. The mode is stored because ListIndex, SetListIndex and SetSelected work
// differently when it is not 0.
void ListBox::SetMultiSelect(int mode) {
  auto* w = As<QListWidget>(*this);
  multiSelect_ = mode;
  ByCode(*this, [&] {
    w->setSelectionMode(mode == 1   ? QAbstractItemView::MultiSelection
                        : mode == 2 ? QAbstractItemView::ExtendedSelection
                                    : QAbstractItemView::SingleSelection);
  });
}
int ListBox::MultiSelect() const { return multiSelect_; }
// With nothing chosen ListIndex is -1, for which List gives an empty string.
std::string ListBox::Text() const { return List(ListIndex()); }
void ListBox::AddItem(const std::string& item, int at) {
  auto* w = As<QListWidget>(*this);
  const int position = at < 0 || at > w->count() ? w->count() : at;
  ByCode(*this, [&] {
    auto* entry = new QListWidgetItem(ToQt(item));
    entry->setData(Qt::UserRole, QVariant(qlonglong(0)));
    // From here on the list widget owns the entry.
    w->insertItem(position, entry);
  });
  newIndex_ = position;
}
void ListBox::RemoveItem(int at) {
  auto* w = As<QListWidget>(*this);
  if (at < 0 || at >= w->count()) return;
  // takeItem hands the item back to the caller, so it must be deleted here. ByCode hides the
  // selection change this may cause.
  ByCode(*this, [&] { delete w->takeItem(at); });
}
void ListBox::Clear() {
  ByCode(*this, [&] { As<QListWidget>(*this)->clear(); });
}
int ListBox::ListCount() const { return As<QListWidget>(*this)->count(); }
std::string ListBox::List(int at) const {
  auto* w = As<QListWidget>(*this);
  return at >= 0 && at < w->count() ? FromQt(w->item(at)->text()) : std::string();
}
void ListBox::SetList(int at, const std::string& item) {
  auto* w = As<QListWidget>(*this);
  if (at >= 0 && at < w->count()) w->item(at)->setText(ToQt(item));
}
long ListBox::ItemData(int at) const {
  auto* w = As<QListWidget>(*this);
  return at >= 0 && at < w->count() ? static_cast<long>(w->item(at)->data(Qt::UserRole).toLongLong())
                                    : 0;
}
void ListBox::SetItemData(int at, long data) {
  auto* w = As<QListWidget>(*this);
  if (at >= 0 && at < w->count()) w->item(at)->setData(Qt::UserRole, QVariant(qlonglong(data)));
}
// In single mode the selected row counts, since a row can be current without being selected. In
// the multiple modes it is the current row, selected or not; use Selected to ask about the
// selection.
int ListBox::ListIndex() const {
  auto* w = As<QListWidget>(*this);
  if (multiSelect_ == 0) {
    const auto selected = w->selectedItems();
    return selected.isEmpty() ? -1 : w->row(selected.first());
  }
  return w->currentRow();
}
// Raises Click once when the index really changes. In the multiple modes only the current row
// moves and the selection stays as it is, which is the reason for NoUpdate below.
void ListBox::SetListIndex(int at) {
  auto* w = As<QListWidget>(*this);
  if (at < -1 || at >= w->count()) return;
  if (at == ListIndex()) return;
  ByCode(*this, [&] {
    if (at < 0) {
      // In single mode ListIndex looks at the selection, so resetting the current row alone would
      // leave the old index standing.
      if (multiSelect_ == 0) w->clearSelection();
      w->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    } else if (multiSelect_ == 0) {
      w->setCurrentRow(at, QItemSelectionModel::ClearAndSelect);
    } else {
      w->setCurrentRow(at, QItemSelectionModel::NoUpdate);
    }
  });
  if (Click) Click();
}
bool ListBox::Selected(int at) const {
  auto* w = As<QListWidget>(*this);
  return at >= 0 && at < w->count() && w->item(at)->isSelected();
}
// In single mode selecting an item replaces the former choice, and deselecting one that is not
// chosen does nothing. SetListIndex raises the Click there, hence the return before the Click at
// the end. In the multiple modes Click comes only when the item's state changes.
void ListBox::SetSelected(int at, bool selected) {
  auto* w = As<QListWidget>(*this);
  if (at < 0 || at >= w->count()) return;
  if (multiSelect_ == 0) {
    if (selected) {
      SetListIndex(at);
    } else if (ListIndex() == at) {
      SetListIndex(-1);
    }
    return;
  }
  if (w->item(at)->isSelected() == selected) return;
  ByCode(*this, [&] { w->item(at)->setSelected(selected); });
  if (Click) Click();
}
int ListBox::SelCount() const { return static_cast<int>(As<QListWidget>(*this)->selectedItems().size()); }
int ListBox::TopIndex() const {
  auto* w = As<QListWidget>(*this);
  if (w->count() == 0) return 0;
  // Takes the item found 2 pixels in from the top left corner of the visible area, so a row cut
  // off at the top still counts as the top one.
  QListWidgetItem* top = w->itemAt(2, 2);
  return top ? w->row(top) : 0;
}
void ListBox::SetTopIndex(int at) {
  auto* w = As<QListWidget>(*this);
  if (at < 0 || at >= w->count()) return;
  w->scrollToItem(w->item(at), QAbstractItemView::PositionAtTop);
}
int ListBox::NewIndex() const { return newIndex_; }

// ---------------------------------------------------------------- DriveList

namespace {

std::string HomeFolder() { return QDir::homePath().toStdString(); }

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

}  // namespace

DriveList::DriveList(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* w = new QComboBox;
  w->addItem("/");
  const std::string home = HomeFolder();
  // The list is "/" at index 0 and the home folder at index 1; the second is left out when home is
  // "/" itself. SetDrive relies on this order.
  if (home != "/") w->addItem(ToQt(home));
  w->setCurrentIndex(0);
  // This signal comes for changes by the user and by code alike, and the flag is not tested, so
  // SetListIndex and SetDrive raise Change through it, though not when the index stays the same.
  QObject::connect(w, &QComboBox::currentIndexChanged, w, [this](int) {
    if (Change) Change();
  });
  AttachWidget(*this, w);
}
int DriveList::ListCount() const { return As<QComboBox>(*this)->count(); }
std::string DriveList::List(int at) const {
  auto* w = As<QComboBox>(*this);
  return at >= 0 && at < w->count() ? FromQt(w->itemText(at)) : std::string();
}
int DriveList::ListIndex() const { return As<QComboBox>(*this)->currentIndex(); }
void DriveList::SetListIndex(int at) {
  auto* w = As<QComboBox>(*this);
  if (at >= 0 && at < w->count()) w->setCurrentIndex(at);
}
std::string DriveList::Drive() const { return FromQt(As<QComboBox>(*this)->currentText()); }
void DriveList::SetDrive(const std::string& root) {
  // A path picks the root it lies under: the home folder or "/".
  const std::string path = WithoutTrailingSeparator(ResolvePath(root));
  const std::string home = HomeFolder();
  auto* w = As<QComboBox>(*this);
  // rfind with position 0 tests for a prefix. The added "/" keeps "/home/ab" from counting as
  // under "/home/a". The count is tested because index 1 does not exist when home is "/".
  const bool underHome = w->count() > 1 && (path == home || path.rfind(home + "/", 0) == 0);
  w->setCurrentIndex(underHome ? 1 : 0);
}

// --------------------------------------------------------------- FolderList

namespace {

// "/usr/lib" gives "/usr", and "/usr" gives "/". Each step shortens the path or returns "/", so
// climbing always ends at the root; the loop in Refresh depends on that.
std::string ParentOf(const std::string& path) {
  if (path == "/" || path.empty()) return "/";
  const auto slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// The root has no last part and stands for itself, so that its row in the list is not blank.
std::string LastPart(const std::string& path) {
  if (path == "/") return "/";
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FolderList::FolderList(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* w = new QListWidget;
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(w, &QListWidget::itemSelectionChanged, w, [this] {
    if (!Data().settingByCode && Click) Click();
  });
  QObject::connect(w, &QListWidget::itemDoubleClicked, w, [this](QListWidgetItem* item) {
    // The list is rebuilt after the double click has been handled, since
    // the clicked item goes with it.
    const std::string target = FromQt(item->data(Qt::UserRole).toString());
    if (!target.empty()) {
      // The target is copied, as the item will be gone by then. With the widget as context, the
      // call is dropped if the widget is destroyed first. DblClick below still runs with the old
      // path.
      QTimer::singleShot(0, Data().widget, [this, target] { SetPath(target); });
    }
    if (DblClick) DblClick();
  });
  // The widget must be attached before Refresh, which reaches it through As.
  AttachWidget(*this, w);
  path_ = WithoutTrailingSeparator(QDir::currentPath().toStdString());
  Refresh();
}
std::string FolderList::Path() const { return path_; }
// A folder that does not exist leaves the path and the list as they were. Setting the same path
// reads the folder again but raises no Change.
void FolderList::SetPath(const std::string& path) {
  std::string resolved = WithoutTrailingSeparator(ResolvePath(path));
  if (resolved.empty()) resolved = "/";
  if (!FolderExists(resolved)) return;
  const bool changed = resolved != path_;
  path_ = resolved;
  Refresh();
  if (changed && Change) Change();
}
void FolderList::Refresh() {
  auto* w = As<QListWidget>(*this);
  folders_.clear();
  for (const std::string& name : ListFolders(path_)) folders_.push_back(JoinPath(path_, name));
  // The way down from the root, then the open folder, then its subfolders.
  std::vector<std::string> way;
  // Climbs from the open folder and puts each parent in front: "/usr/lib" gives "/", "/usr",
  // "/usr/lib". The root is inserted before the test ends the loop.
  for (std::string p = path_;; p = ParentOf(p)) {
    way.insert(way.begin(), p);
    if (p == "/") break;
  }
  // Refilling raises no Click, so no handler can call ListIndex while wayCount_ still belongs to
  // the old rows.
  ByCode(*this, [&] {
    w->clear();
    int depth = 0;
    for (const std::string& p : way) {
      auto* item = new QListWidgetItem(QString(depth * 2, ' ') + ToQt(LastPart(p)));
      // The row shows only an indented name, so the full path is stored with it for the double
      // click.
      item->setData(Qt::UserRole, ToQt(p));
      w->addItem(item);
      ++depth;
    }
    // After the loop above, depth equals the number of folders on the way, which sets the
    // subfolders one level deeper than the open folder.
    for (const std::string& p : folders_) {
      auto* item = new QListWidgetItem(QString(depth * 2, ' ') + ToQt(LastPart(p)));
      item->setData(Qt::UserRole, ToQt(p));
      w->addItem(item);
    }
    // Selects the open folder, the last row of the way, so ListIndex is -1 after each refresh.
    w->setCurrentRow(static_cast<int>(way.size()) - 1);
  });
  wayCount_ = static_cast<int>(way.size());
}
int FolderList::ListCount() const { return static_cast<int>(folders_.size()); }
// Indices from 0 give the full paths of subfolders. In "/usr/lib", -2 gives "/usr", -3 gives "/",
// and anything lower stays at "/". An index past the last subfolder gives the open folder.
std::string FolderList::List(int at) const {
  if (at >= 0 && at < ListCount()) return folders_[at];
  // -1 is the open folder, -2 its parent, and so on up to the root.
  std::string p = path_;
  for (int up = -1; up > at && p != "/"; --up) p = ParentOf(p);
  return p;
}
int FolderList::ListIndex() const {
  auto* w = As<QListWidget>(*this);
  const int row = w->currentRow();
  // With three rows on the way, row 3 is subfolder 0, row 2 the open folder (-1) and row 1 its
  // parent (-2). No current row also reads as -1.
  return row < 0 ? -1 : row - wayCount_;
}
// Only marks the row and does not open the folder; that takes SetPath. Click is raised even when
// the row was already current.
void FolderList::SetListIndex(int at) {
  auto* w = As<QListWidget>(*this);
  const int row = at + wayCount_;
  if (row < 0 || row >= w->count()) return;
  ByCode(*this, [&] { w->setCurrentRow(row); });
  if (Click) Click();
}

// ----------------------------------------------------------------- FileList

FileList::FileList(Container& parent, const std::string& name, int index)
    : Control(parent, name, index) {
  auto* w = new QListWidget;
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  // Refresh sorts the names itself, and the widget must keep that order.
  w->setSortingEnabled(false);
  ConnectListEvents(*this, w, [this] {
    if (Click) Click();
  });
  AttachWidget(*this, w);
  // Only the path is set here; the list is filled by the first SetPath, SetPattern or Refresh.
  path_ = WithoutTrailingSeparator(QDir::currentPath().toStdString());
}
std::string FileList::Path() const { return path_; }
// Unlike FolderList::SetPath, this takes the path without testing that the folder exists, and
// raises no Change.
void FileList::SetPath(const std::string& path) {
  std::string resolved = WithoutTrailingSeparator(ResolvePath(path));
  if (resolved.empty()) resolved = "/";
  path_ = resolved;
  Refresh();
}
std::string FileList::Pattern() const { return pattern_; }
void FileList::SetPattern(const std::string& pattern) {
  pattern_ = pattern.empty() ? "*.*" : pattern;
  Refresh();
}
// Lists the files matching any of the patterns between semicolons, so "*.txt; *.doc" is read as
// "*.txt" and "*.doc". A file matching several patterns appears once. The selection is lost
// without a Click.
void FileList::Refresh() {
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::string rest = pattern_;
  while (true) {
    const auto semicolon = rest.find(';');
    std::string one = rest.substr(0, semicolon);
    // For a part that is all blanks find_first_not_of gives npos, and the erase empties it, so it
    // is skipped below.
    one.erase(0, one.find_first_not_of(' '));
    while (!one.empty() && one.back() == ' ') one.pop_back();
    if (!one.empty()) {
      for (const std::string& name : ListFiles(path_, one))
        if (seen.insert(name).second) names.push_back(name);
    }
    // The loop has to end before the next line: npos + 1 wraps to 0, and the same text would be
    // read again without end.
    if (semicolon == std::string::npos) break;
    rest = rest.substr(semicolon + 1);
  }
  auto upper = [](std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  // Sorting ignores case, so "b.txt", "A.txt" becomes "A.txt", "b.txt". Names that differ only in
  // case keep the order in which they were found.
  std::stable_sort(names.begin(), names.end(),
                   [&](const std::string& a, const std::string& b) { return upper(a) < upper(b); });
  auto* w = As<QListWidget>(*this);
  ByCode(*this, [&] {
    w->clear();
    for (const std::string& name : names) w->addItem(ToQt(name));
  });
}
int FileList::ListCount() const { return As<QListWidget>(*this)->count(); }
std::string FileList::List(int at) const {
  auto* w = As<QListWidget>(*this);
  return at >= 0 && at < w->count() ? FromQt(w->item(at)->text()) : std::string();
}
int FileList::ListIndex() const {
  auto* w = As<QListWidget>(*this);
  const auto selected = w->selectedItems();
  return selected.isEmpty() ? -1 : w->row(selected.first());
}
// Setting the index already chosen, or one out of range, does nothing; otherwise Click is raised
// once, after the change.
void FileList::SetListIndex(int at) {
  auto* w = As<QListWidget>(*this);
  if (at < -1 || at >= w->count() || at == ListIndex()) return;
  ByCode(*this, [&] {
    if (at < 0) {
      w->clearSelection();
    } else {
      w->setCurrentRow(at, QItemSelectionModel::ClearAndSelect);
    }
  });
  if (Click) Click();
}
// Empty when no file is selected, since List gives an empty string for -1.
std::string FileList::FileName() const { return List(ListIndex()); }

}  // namespace platform
