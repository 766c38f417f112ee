// Forms: the order of their life's events, modal showing, closing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/Testing.h"

namespace {

using platform::Form;

// Records the form events in the order they come.
struct EventLog {
  std::vector<std::string> events;
  // The handlers hold a pointer to this log, so it must stay alive and in place for as long as the
  // form can raise events. Setting them replaces handlers given earlier; a test that wants its own
  // handler for one event sets it after this call.
  void Watch(Form& form) {
    form.LoadEvent = [this] { events.push_back("Load"); };
    form.Activate = [this] { events.push_back("Activate"); };
    form.Deactivate = [this] { events.push_back("Deactivate"); };
    // The cancel argument is left as it came, so logging does not refuse the unload. A mode other
    // than UnloadByUser is recorded as code, which is what a call of Unload gives.
    form.QueryUnload = [this](int&, int mode) {
      events.push_back(mode == platform::UnloadByUser ? "QueryUnload(user)" : "QueryUnload(code)");
    };
    form.UnloadEvent = [this](int&) { events.push_back("Unload"); };
  }
};

TEST(Form, LoadActivateUnloadComeInOrder) {
  Form form("OrderForm");
  EventLog log;
  log.Watch(form);
  // Load is not called here: showing a form that is not loaded loads it first, which is where the
  // "Load" entry comes from.
  form.Show();
  // The activation comes through the event queue, so without this call Unload could run before
  // Activate was recorded.
  platform::YieldToEvents();
  ASSERT_TRUE(form.Visible());
  EXPECT_TRUE(form.Unload());
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.Loaded());
  // Deactivate is watched too but must not appear: a form that unloads while it is active goes
  // straight to QueryUnload and Unload.
  const std::vector<std::string> expected = {"Load", "Activate", "QueryUnload(code)", "Unload"};
  EXPECT_EQ(log.events, expected);
}

TEST(Form, LoadRunsOnceUntilUnloaded) {
  Form form("LoadOnce");
  int loads = 0;
  form.LoadEvent = [&] { ++loads; };
  // An explicit Load counts as the one load; the Show, Hide and Show that follow find the form
  // loaded and raise no second event.
  form.Load();
  form.Show();
  form.Hide();
  form.Show();
  EXPECT_EQ(loads, 1);
  form.Unload();
  // Unload put the form back to its unloaded state, so this Show has to load it again and the
  // count goes from 1 to 2.
  form.Show();
  EXPECT_EQ(loads, 2);
  form.Unload();
}

TEST(Form, QueryUnloadAndUnloadMayRefuse) {
  struct Case {
    bool refuseInQuery;
    bool refuseInUnload;
    bool unloaded;
  };
  // The columns are refusal in QueryUnload, refusal in Unload, and whether the form ends unloaded.
  // One refusal in either event is enough to keep it.
  const Case cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    Form form("Refuser");
    int unloadEvents = 0;
    // Both events refuse through their cancel argument: a value other than 0 written there stops
    // the unload, and Unload then returns false to its caller.
    form.QueryUnload = [&](int& cancel, int) { cancel = c.refuseInQuery ? 1 : 0; };
    form.UnloadEvent = [&](int& cancel) {
      ++unloadEvents;
      cancel = c.refuseInUnload ? 1 : 0;
    };
    form.Show();
    EXPECT_EQ(form.Unload(), c.unloaded);
    EXPECT_EQ(form.Loaded(), !c.unloaded);
    EXPECT_EQ(form.Visible(), !c.unloaded);
    // QueryUnload is asked first, and its refusal ends the attempt before the Unload event. The
    // third case refuses one step later, so its event is counted once although the form stays
    // loaded.
    EXPECT_EQ(unloadEvents, c.refuseInQuery ? 0 : 1);
    // With the refusing handlers still set, the last Unload would be refused as well. They also
    // refer to unloadEvents, which is destroyed before the form.
    form.QueryUnload = nullptr;
    form.UnloadEvent = nullptr;
    form.Unload();
  }
}

TEST(Form, ModalShowReturnsOnlyAfterHide) {
  Form owner("Owner");
  owner.Show();
  Form dialog("ModalForm");
  bool hiddenByTimer = false;
  dialog.Activate = [&] {
    // ShowModal blocks its caller, so the hiding has to be arranged from inside: Activate starts a
    // timer, and the timer fires while the modal call is still handling events.
    platform::CallLater(10, [&] {
      hiddenByTimer = true;
      dialog.Hide();
    });
  };
  dialog.ShowModal(&owner);
  // This is what shows that the call waited. Had ShowModal returned at once, the timer could not
  // have run and the flag would still be false.
  EXPECT_TRUE(hiddenByTimer);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_TRUE(dialog.Loaded());  // hidden, not unloaded
  dialog.Unload();
  owner.Unload();
}

TEST(Form, ModalShowReturnsAfterUnloadFromAButton) {
  Form dialog("ModalUnload");
  auto& ok = dialog.Add<platform::CommandButton>("InptOk");
  ok.SetCaption("Ok");
  ok.Click = [&] { dialog.Unload(); };
  std::vector<std::string> order;
  dialog.Activate = [&] {
    order.push_back("Activate");
    // The press is put off until the Activate handler has returned, so that the form is unloaded
    // from a button's Click inside the modal wait and not in the middle of its own activation.
    platform::CallLater(0, [&] { ok.Press(); });
  };
  dialog.UnloadEvent = [&](int&) { order.push_back("Unload"); };
  dialog.ShowModal();
  order.push_back("returned");
  // "returned" must be last: the whole unload, its event included, is finished before the caller
  // of ShowModal goes on.
  const std::vector<std::string> expected = {"Activate", "Unload", "returned"};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(dialog.Loaded());
}

TEST(Form, ClosingByTheUserAsksQueryUnload) {
  Form form("Closer");
  EventLog log;
  log.Watch(form);
  bool refuse = true;
  // This takes the place of the handler that Watch set, so it writes the log entry itself besides
  // deciding on the refusal.
  form.QueryUnload = [&](int& cancel, int mode) {
    log.events.push_back(mode == platform::UnloadByUser ? "QueryUnload(user)" : "QueryUnload(code)");
    cancel = refuse ? 1 : 0;
  };
  form.Show();
  // Refused: this adds one QueryUnload entry and no Unload, and the form stays on the screen. The
  // second close adds both, which makes the two queries and one Unload expected below.
  platform::CloseByUser(form);
  EXPECT_TRUE(form.Visible());
  refuse = false;
  platform::CloseByUser(form);
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.Loaded());
  const std::vector<std::string> expected = {"Load", "Activate", "QueryUnload(user)",
                                             "QueryUnload(user)", "Unload"};
  EXPECT_EQ(log.events, expected);
}

TEST(Form, PlacesAndSizesAreInTwips) {
  Form form("Twips");
  form.SetClientSize(4500, 3000);
  EXPECT_EQ(form.ScaleWidth(), 4500);
  EXPECT_EQ(form.ScaleHeight(), 3000);
  // The second argument is the control's index. Name and index together identify a control, so
  // looking for the same name with index 2 finds nothing.
  auto& box = form.Add<platform::TextBox>("InptBox", 1);
  box.Move(1200, 300, 1500, 315);
  EXPECT_EQ(box.Left(), 1200);
  EXPECT_EQ(box.Top(), 300);
  EXPECT_EQ(box.Width(), 1500);
  EXPECT_EQ(box.Height(), 315);
  EXPECT_EQ(form.Find("InptBox", 1), &box);
  EXPECT_EQ(form.Find("InptBox", 2), nullptr);
  EXPECT_EQ(form.Get<platform::TextBox>("InptBox", 1), &box);
  // Get also checks the type: the control exists, but it is a TextBox, so asking for it as a Label
  // gives null instead of a wrong cast.
  EXPECT_EQ(form.Get<platform::Label>("InptBox", 1), nullptr);
}

TEST(Form, LoadedFormsListsTheLoadedOnes) {
  Form a("FormA");
  Form b("FormB");
  a.Load();
  b.Load();
  auto loaded = platform::LoadedForms();
  // The list covers the whole program, not this test alone. An exact count holds only if earlier
  // tests left no form loaded, which is why the tests here unload their forms before they end. The
  // assertion also guards the indexing below.
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0]->Name(), "FormA");
  EXPECT_EQ(loaded[1]->Name(), "FormB");
  a.Unload();
  loaded = platform::LoadedForms();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->Name(), "FormB");
  b.Unload();
}

}  // namespace

namespace {

using namespace platform;

TEST(Form, UnloadGivesBackTheDesign) {
  Form form("ToolForm");
  // Set before the form is loaded, this caption belongs to the design and comes back at unload.
  // "Edit Tools", set while the form is loaded, is dropped.
  form.SetCaption("Tools");
  auto& list = form.Add<ListBox>("ToolList");
  auto& box = form.Add<TextBox>("InptBox", 1);
  auto& check = form.Add<CheckBox>("IncCheck", 1);
  auto& ok = form.Add<CommandButton>("InptOk");
  int loads = 0;
  int clicks = 0;
  check.Click = [&] { ++clicks; };
  // The Load handler fills the list, as the dialogs do on every load.
  form.LoadEvent = [&] {
    ++loads;
    list.AddItem("R10");
    list.AddItem("S20");
  };
  form.Show();
  box.SetText("12.5");
  // Changing the value from code raises Click just as the user's click would, which accounts for
  // the single click counted after the unload.
  check.SetValue(1);
  ok.SetDefault(true);
  ok.SetEnabled(false);
  form.SetCaption("Edit Tools");
  form.Unload();
  EXPECT_EQ(clicks, 1);  // only the handler's own change; the reset raises none
  // The two items came from the Load handler and so are not part of the design; if they stayed,
  // the second load would leave four items in the list and not two.
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(box.Text(), "");
  EXPECT_EQ(check.Value(), 0);
  EXPECT_TRUE(ok.Enabled());
  // The reset reaches the form's own record of its default button as well as the properties of the
  // button.
  EXPECT_EQ(form.DefaultButton(), nullptr);
  EXPECT_EQ(form.Caption(), "Tools");
  form.Show();
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(list.ListCount(), 2);
  form.Unload();
}

TEST(Form, FirstShowRaisesLoadResizeActivateGotFocus) {
  Form form("CAM");
  form.SetResizable(true);
  form.SetClientSize(11520, 8160);
  std::vector<std::string> events;
  form.LoadEvent = [&] { events.push_back("Load"); };
  form.Resize = [&] {
    // Resizes that follow one another are folded into one entry, so the test does not depend on
    // how many the window system sends. One that came after Activate would still show up as a
    // separate entry.
    if (events.empty() || events.back() != "Resize") events.push_back("Resize");
  };
  form.Activate = [&] { events.push_back("Activate"); };
  form.GotFocus = [&] { events.push_back("GotFocus"); };
  form.Show();
  YieldToEvents();
  YieldToEvents();
  const std::vector<std::string> expected = {"Load", "Resize", "Activate", "GotFocus"};
  EXPECT_EQ(events, expected);
  form.Unload();
}

TEST(Form, ActivateAndDeactivateFollowTheActiveWindow) {
  Form main("CAM");
  Form dialog("CMoveForm");
  std::vector<std::string> events;
  main.Activate = [&] { events.push_back("CAM Activate"); };
  main.Deactivate = [&] { events.push_back("CAM Deactivate"); };
  dialog.Activate = [&] { events.push_back("CMoveForm Activate"); };
  dialog.Deactivate = [&] { events.push_back("CMoveForm Deactivate"); };
  main.Show();
  // There is no YieldToEvents between the two Shows, yet the main form must still get its Activate
  // before it loses the activation to the dialog.
  dialog.Show(&main);  // modeless, floats over the main window
  YieldToEvents();
  main.BringToFront();
  YieldToEvents();
  // At each change of window the form that loses the activation hears Deactivate before the other
  // hears Activate. The last entry comes from BringToFront.
  const std::vector<std::string> expected = {"CAM Activate", "CAM Deactivate",
                                             "CMoveForm Activate", "CMoveForm Deactivate",
                                             "CAM Activate"};
  EXPECT_EQ(events, expected);
  dialog.Unload();
  main.Unload();
}

// Modal forms unloaded before their activation arrived, and shown again
// while their hidden windows were still the active ones: an unloaded form
// has no focus, and a focus set in a form shown again is heard, whichever
// control had the focus as it was unloaded.
TEST(Form, AFocusSetInAModalFormShownAgainIsHeardAndAnUnloadedFormHasNone) {
  Form one("ShapeForm");
  Form other("OtherForm");
  for (Form* form : {&one, &other}) {
    form->Add<TextBox>("InptBox", 1).Move(0, 0, 1200, 300);
    form->Add<TextBox>("InptBox", 2).Move(0, 400, 1200, 300);
  }
  for (const bool focusLeftOnSecond : {false, true}) {
    SCOPED_TRACE(focusLeftOnSecond ? "unloaded with the focus on the second box"
                                   : "unloaded with the focus on the first box");
    for (int showing = 1; showing <= 6; ++showing) {
      SCOPED_TRACE("showing " + std::to_string(showing));
      // Showings 3 and 6 use the other form and the rest use the first one. A form is thus shown
      // again both directly after its own unload and after the other form has been active in
      // between.
      Form& form = showing % 3 == 0 ? other : one;
      TextBox& first = *form.Get<TextBox>("InptBox", 1);
      TextBox& second = *form.Get<TextBox>("InptBox", 2);
      Control* afterSetFocus = nullptr;
      // Queued before ShowModal because that call blocks. The references to locals stay valid,
      // since ShowModal does not return until this has run and unloaded the form.
      CallLater(0, [&] {
        second.SetFocus();
        // Read before the focus may go back to the first box; otherwise the check would tell
        // nothing about the SetFocus just made.
        afterSetFocus = form.ActiveControl();
        if (!focusLeftOnSecond) first.SetFocus();
        form.Unload();
      });
      form.ShowModal();
      EXPECT_EQ(afterSetFocus, &second);
      EXPECT_EQ(form.ActiveControl(), nullptr);
    }
  }
}

TEST(Form, BusyCursorAndPointer) {
  Form form("CAM");
  form.SetMousePointer(PointerHourglass);
  EXPECT_EQ(form.MousePointer(), PointerHourglass);
  SetBusyCursor(form, true);
  SetBusyCursor(form, true);  // a second call changes nothing
  SetBusyCursor(form, false);
  form.SetMousePointer(PointerDefault);
  EXPECT_EQ(form.MousePointer(), PointerDefault);
}

TEST(Form, ButtonStyleCheckBoxKeepsItsValue) {
  Form form("CAM");
  auto& snap = form.Add<CheckBox>("SnapCheck");
  snap.Move(30, 6390, 330, 810);
  snap.SetValue(1);
  int clicks = 0;
  snap.Click = [&] { ++clicks; };
  snap.SetButtonStyle(true);
  EXPECT_EQ(snap.Value(), 1);
  EXPECT_EQ(snap.Top(), 6390);
  ClickMouse(snap);
  EXPECT_EQ(snap.Value(), 0);
  snap.SetValue(1);
  // The two clicks are the mouse click (1 to 0) and the SetValue after it (0 to 1). The change of
  // style raises none, and the first SetValue came before the handler was set.
  EXPECT_EQ(clicks, 2);
}

}  // namespace

namespace {

using namespace platform;

TEST(Form, AnOwnedFormOutlivesItsOwner) {
  auto owner = std::make_unique<Form>("CAM");
  Form dialog("CMoveForm");
  owner->Show();
  dialog.Show(owner.get());
  // Destroying the owner takes the dialog off the screen but must leave the Form object usable:
  // its caption can be set and it can be shown again, now without an owner.
  owner.reset();
  EXPECT_FALSE(dialog.Visible());
  dialog.SetCaption("Input Move (Cartesian)");
  dialog.Show();
  EXPECT_TRUE(dialog.Visible());
  EXPECT_EQ(dialog.Caption(), "Input Move (Cartesian)");
  dialog.Unload();
}

// Every form shown over the owner outlives it, however many there are, with
// its controls.
TEST(Form, EveryOwnedFormOutlivesItsOwner) {
  auto owner = std::make_unique<Form>("CAM");
  owner->Show();
  std::vector<std::unique_ptr<Form>> dialogs;
  for (const char* name : {"LineTol", "ArcTol", "PtnTol", "RectTol1", "CircTol"}) {
    dialogs.push_back(std::make_unique<Form>(name));
    Form& dialog = *dialogs.back();
    dialog.Add<ComboBox>("ShapeList");
    dialog.Show(owner.get());
    // Each dialog is already unloaded when the owner goes, so this covers forms that are hidden
    // but were once shown over it.
    dialog.Unload();
  }
  owner.reset();
  for (const auto& dialog : dialogs) {
    SCOPED_TRACE(dialog->Name());
    dialog->Show();
    EXPECT_TRUE(dialog->Visible());
    ComboBox& list = *dialog->Get<ComboBox>("ShapeList");
    // Adding an item reaches into the list itself, so it fails if the controls were destroyed
    // along with the owner and only the form survived.
    list.AddItem("Diameter");
    EXPECT_EQ(list.ListCount(), 1);
    list.Clear();
    dialog->Unload();
  }
}

TEST(Form, TimersStopWhenTheFormUnloads) {
  Form form("Timers");
  auto& timer = form.Add<Timer>("BlinkTimer");
  int ticks = 0;
  timer.Tick = [&] { ++ticks; };
  timer.SetInterval(1);
  form.Load();
  while (ticks == 0) YieldToEvents();
  form.Unload();
  const int atUnload = ticks;
  // Each round gives a tick that was still queued, or a timer that was still running, a chance to
  // be counted.
  for (int i = 0; i < 20; ++i) YieldToEvents();
  EXPECT_EQ(ticks, atUnload);
}

}  // namespace

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

using namespace platform;

// A window that is not a form (a message box) taking the activation raises
// neither Deactivate nor, afterwards, Activate again.
TEST(Form, AMessageBoxDoesNotDeactivateTheForm) {
  Form form("CMoveForm");
  std::vector<std::string> events;
  form.Activate = [&] { events.push_back("Activate"); };
  form.Deactivate = [&] { events.push_back("Deactivate"); };
  form.Show();
  YieldToEvents();
  QMessageBox box;
  box.setText("Invalid Move !");
  // Started before exec, which blocks until the box closes. With the box as its context, the timer
  // is dropped if the box is destroyed first.
  QTimer::singleShot(20, &box, [&box] { box.accept(); });
  box.exec();
  YieldToEvents();
  const std::vector<std::string> expected = {"Activate"};
  EXPECT_EQ(events, expected);
  form.Unload();
}

}  // namespace

namespace {

// A form shown over a form that it owns itself would close the chain of
// owners into a loop; it is shown on its own instead.
TEST(Form, AFormIsNeverShownOverAFormItOwns) {
  platform::Form a("OwnerA");
  platform::Form b("OwnerB");
  platform::Form c("OwnerC");
  b.Show(&a);  // a owns b
  c.Show(&b);  // b owns c
  // Ownership now runs from a to b to c. Taking c as the owner of a would close the loop, so a
  // must be shown without an owner and still become visible.
  a.Show(&c);  // c is below a in the chain
  EXPECT_TRUE(a.Visible());
  // The shortest loop: a form given as its own owner.
  a.Show(&a);
  EXPECT_TRUE(a.Visible());
  c.Unload();
  b.Unload();
  a.Unload();
}

}  // namespace
