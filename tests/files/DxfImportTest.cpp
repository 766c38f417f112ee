// The Import DXF dialog driven through its controls: the file chosen
// replaces the drawing, fitted, compensated, bends first, mirrored for
// quadrant 0 as one undo step; broken files leave the drawing as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "CanvasSession.h"
#include "Session.h"
#include "TestSupport.h"
#include "DxfFixtures.h"
#include "FailKthWrite.h"
#include "FilesFixture.h"
#include "FileSizeLimit.h"
#include "KillChild.h"
#include "core/Settings.h"
#include "files/DxfImport.h"
#include "canvas_core/Primitives.h"
#include "platform/CanvasSurface.h"
#include "platform/Controls.h"
#include "platform/DirectFile.h"
#include "platform/Files.h"
#include "platform/Form.h"
#include "platform/ScriptedDialogs.h"
#include "render/DrawEntity.h"
#include "workfiles/ChangeFile.h"
#include "workfiles/SessionFiles.h"
#include "workfiles/SessionSettler.h"
#include "workfiles/FileNames.h"
#include "workfiles/Generations.h"
#include "workfiles/Recovery.h"
#include "workfiles/SessionState.h"
#include "workfiles/Undo.h"
#include "workfiles/WorkFiles.h"

using core::EntityRecord;
using namespace dxftest;

namespace {

class DxfImport : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine.MaxSheetX = 3000.0f;
    Machine.MaxSheetY = 1500.0f;
    std::filesystem::create_directories(Folder());
    Drawing.ImportPath = Folder();
  }
  void TearDown() override { ImportForm().Unload(); }

  std::string Folder() const { return session.Dir() + "dxf/"; }
  void Write(const std::string& name, const std::string& text) const {
    testsupport::WriteTextFile(Folder() + name, text);
  }
  // Opens the dialog, chooses the file and presses Ok.
  void Import(const std::string& name) {
    platform::Form& form = ImportForm();
    form.Load();
    auto& files = *form.Get<platform::FileList>("FileList");
    for (int i = 0; i < files.ListCount(); ++i)
      if (files.List(i) == name) files.SetListIndex(i);
    form.Get<platform::CommandButton>("InptOk")->Press();
  }
  // The writes an import of "part.dxf" makes with the machine's quadrant
  // `quadrant`, the drawing before it needing no question.
  std::vector<std::string> WritesOfImport(std::int16_t quadrant) {
    Machine.Quadrant = quadrant;
    Drawing.DrawingSaved = -1;
    platform::WaitForFilesReplacedLater();
    testsupport::CountWrites count;
    Import("part.dxf");
    return platform::WritesMade();
  }
  std::vector<EntityRecord> Entities() const {
    std::vector<EntityRecord> out;
    for (std::int32_t n = 2; n <= MainSession.RecordCount; ++n) out.push_back(session.Record(n));
    return out;
  }

  canvastest::CanvasSession session;
  platform::ScriptedDialogs dialogs;
};

// Geometry whose box runs from (-50, 20) to (150, 120): a rectangle of
// lines on its border, a hole inside and a circle on its edge, a bend line.
std::string Part() {
  const std::vector<std::string> tables =
      Section("TABLES", {"  0", "TABLE", "  2", "LTYPE", "  0", "LTYPE", "  2", "DASHED", "  3", "Dashed __ __",
                         "  0", "ENDTAB"});
  const std::vector<std::string> entities =
      Line("-50", "20", "150", "20") + Line("150", "20", "150", "120") + Line("150", "120", "-50", "120") +
      Line("-50", "120", "-50", "20") +
      std::vector<std::string>{"  0", "CIRCLE", " 10", "50", " 20", "70", " 40", "10", "  0", "CIRCLE", " 10",
                               "145", " 20", "70", " 40", "5"} +
      Line("0", "70", "100", "70", "DASHED");
  return Join(tables + Section("ENTITIES", entities) + Eof(), "\n");
}

}  // namespace

TEST_F(DxfImport, TheFileBecomesTheDrawingFittedToTheSheet) {
  Write("part.dxf", Part());
  const std::string before = testsupport::ReadWholeFile(Folder() + "part.dxf");
  Import("part.dxf");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
  const auto records = Entities();
  ASSERT_EQ(records.size(), 7u);
  // Bend lines first, then the rest in file order.
  EXPECT_EQ(records[0].Type, core::TypeBendLine);
  EXPECT_EQ(records[0].Points[1].Y, 50.0f);
  EXPECT_EQ(records[1].Points[1].X, 0.0f);
  EXPECT_EQ(records[1].Points[1].Y, 0.0f);
  EXPECT_EQ(records[2].Points[1].X, 200.0f);
  const EntityRecord header = session.Record(1);
  EXPECT_EQ(header.Params[1], 200.0f);
  EXPECT_EQ(header.Params[2], 100.0f);
  EXPECT_EQ(header.RecordCount, 8);
  // The hole is compensated inside, the circle on the edge outside.
  EXPECT_EQ(records[5].Type, core::TypeCircle);
  EXPECT_EQ(records[5].CompSide, -1);
  EXPECT_EQ(records[6].CompSide, 1);
  EXPECT_EQ(Drawing.JobName, "part");
  EXPECT_EQ(Drawing.SuggestedJobName, "part");
  EXPECT_EQ(Drawing.DrawingSaved, 0);
  // The current point is where the last record ends: a circle at its centre.
  EXPECT_EQ(MainSession.CurrentX, records[6].Points[4].X);
  EXPECT_EQ(MainSession.CurrentY, records[6].Points[4].Y);
  // The user's file is only read, LF line ends and all.
  EXPECT_EQ(testsupport::ReadWholeFile(Folder() + "part.dxf"), before);
  EXPECT_EQ(testsupport::ReadWholeFile(session.Dir() + "Import.pth"), Folder() + "\r\n******\r\n");
  EXPECT_FALSE(ImportForm().Loaded());
  EXPECT_EQ(MainSession.CommandCode, 0);
}

TEST_F(DxfImport, QuadrantZeroMirrorsTheImportAsOneUndoStep) {
  Machine.Quadrant = 0;
  Write("lines.dxf",
        EntitiesFile(Line("0", "10", "10", "10") + Line("0", "0", "10", "10") + Line("0", "100", "0", "100.5")));
  Import("lines.dxf");
  auto records = Entities();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(session.Record(1).Params[2], 100.5f);
  EXPECT_FLOAT_EQ(records[0].Points[1].Y, 90.5f);
  EXPECT_FLOAT_EQ(records[0].Params[10], 0.0f);
  EXPECT_FLOAT_EQ(records[1].Points[1].Y, 100.5f);
  EXPECT_FLOAT_EQ(records[1].Points[3].Y, 90.5f);
  EXPECT_FLOAT_EQ(records[1].Params[10], 315.0f);
  UndoChange();
  records = Entities();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_FLOAT_EQ(records[0].Points[1].Y, 10.0f);
  EXPECT_FLOAT_EQ(records[1].Params[10], 45.0f);
}

TEST_F(DxfImport, InchesScaleTheFileAndBoxesBeyondTheOldLimitsStillFit) {
  Machine.InchUnits = -1;
  // 127000 mm and -12700 mm: beyond 99999 and below -9999.
  Write("inch.dxf", EntitiesFile(Line("5000", "-500", "5001", "-500")));
  Import("inch.dxf");
  const auto records = Entities();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_FLOAT_EQ(records[0].Params[1], 25.4f);
  EXPECT_EQ(records[0].Points[1].X, 0.0f);
  EXPECT_EQ(records[0].Points[1].Y, 0.0f);
  EXPECT_NEAR(session.Record(1).Params[1], 25.4f, 0.01);
  EXPECT_EQ(session.Record(1).Params[2], 100.0f);  // a box of no height gets 100
}

TEST_F(DxfImport, BrokenFilesLeaveTheDrawingAndItsUndo) {
  session.Add(canvastest::Line(0, 0, 50, 0));
  // One change, as a command makes it.
  SaveUndoState(-1);
  session.Add(canvastest::Line(0, 0, 0, 50));
  SaveRestoreCopy();
  Drawing.DrawingSaved = -1;
  Drawing.JobName = "kept";
  const std::string whole = EntitiesFile(Line("0", "0", "10", "0"));
  const std::vector<std::pair<const char*, std::string>> files = {
      {"empty.dxf", ""},
      {"garbage.dxf", "not a drawing at all\r\n\x01\x02\x03"},
      {"short.dxf", whole.substr(0, whole.size() - 12)},
  };
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    Write(name, text);
    dialogs.messages.clear();
    Import(name);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"dxf Error !"});
    EXPECT_EQ(MainSession.RecordCount, 3);
    EXPECT_EQ(session.Record(3).Points[3].Y, 50.0f);
    EXPECT_EQ(Drawing.JobName, "kept");
    EXPECT_TRUE(workfiles::SessionFilesOf(MainSession).CanUndo());
    // The take-over journal written while the file was read goes with it.
    EXPECT_FALSE(platform::FileExists(workfiles::TakeOverJournalPath()));
  }
  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 2);
}

TEST_F(DxfImport, AFullDiskEndsTheImportWithTheDrawingAndItsUndoAsTheyWere) {
  // Two lines, with an undo generation of one line and a redo generation of three.
  session.Add(canvastest::Line(0, 0, 50, 0));
  SaveUndoState(-1);
  session.Add(canvastest::Line(0, 0, 0, 50));
  SaveUndoState(-1);
  session.Add(canvastest::Line(0, 50, 50, 50));
  UndoChange();
  ASSERT_EQ(MainSession.RecordCount, 3);
  Drawing.DrawingSaved = -1;
  Drawing.JobName = "kept";
  Write("every.dxf", EveryKindFile(200));
  const std::string work = platform::ResolvePath(Work.DrawMainStem + ".drw");
  // The work file and the files of the drawing's undo and redo.
  auto bytes = [&work] {
    workfiles::FinishRestoreState();
    std::vector<std::string> out = {testsupport::ReadWholeFile(work)};
    const workfiles::SessionFiles& files = workfiles::SessionFilesOf(MainSession);
    for (const auto* stack : {&files.UndoStack(), &files.RedoStack()})
      for (const std::uint64_t n : *stack)
        out.push_back(testsupport::ReadWholeFile(
            platform::ResolvePath(workfiles::ChangeFilePath(UndoSetOf(MainSession).Prefix, n))));
    return out;
  };
  // Mirrored, with the undo generation of the unmirrored import, and not.
  for (const std::int16_t quadrant : {0, 1}) {
    SCOPED_TRACE(quadrant);
    Machine.Quadrant = quadrant;
    const std::vector<std::string> before = bytes();
    dialogs.messages.clear();
    {
      // Room for the drawing's own files, not for the import's 2,000 records.
      testsupport::FileSizeLimit full(64 * 1024);
      Import("every.dxf");
    }
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Disk Error !"});
    EXPECT_EQ(MainSession.RecordCount, 3);
    EXPECT_EQ(MainSession.StoredRecordCount, 3);
    EXPECT_EQ(session.Record(3).Points[3].Y, 50.0f);
    EXPECT_TRUE(bytes() == before) << "the work file or a change of its undo or redo changed";
    EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), 1u);
    EXPECT_EQ(workfiles::SessionFilesOf(MainSession).RedoStack().size(), 1u);
    EXPECT_EQ(Drawing.JobName, "kept");
    EXPECT_EQ(Drawing.DrawingSaved, -1);
    // Nothing of the import is left beside the work files.
    EXPECT_FALSE(platform::FileExists(session.Dir() + "DxfImport.drw"));
    EXPECT_FALSE(platform::FileExists(session.Dir() + "DxfUndo.drw"));
  }
  // Undo and redo go on from the drawing as it was.
  UndoChange();
  EXPECT_EQ(MainSession.RecordCount, 2);
  RedoChange();
  RedoChange();
  EXPECT_EQ(MainSession.RecordCount, 4);
  // With room again the same import goes in.
  Drawing.DrawingSaved = -1;
  dialogs.messages.clear();
  Import("every.dxf");
  // Only what the file itself gives reason to say.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Arcs Of Blocks Scaled Unequally In X And Y Were Left Out !"});
  EXPECT_GT(MainSession.RecordCount, 2000);
  EXPECT_EQ(session.Record(1).RecordCount, MainSession.RecordCount);
  EXPECT_EQ(platform::FileSize(work), static_cast<long long>(MainSession.RecordCount) * core::kEntityRecordSize);
}

TEST_F(DxfImport, NoFileChosenIsRefusedAndTheDialogStays) {
  platform::Form& form = ImportForm();
  form.Load();
  ASSERT_EQ(form.Get<platform::FileList>("FileList")->ListIndex(), -1);
  form.Get<platform::CommandButton>("InptOk")->Press();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Invalid File Name !"});
  EXPECT_EQ(dialogs.messages[0].title, "Strovane");
  EXPECT_EQ(dialogs.beeps, 1);
  EXPECT_TRUE(form.Loaded());
  EXPECT_EQ(MainSession.CommandStep, 5);
}

TEST_F(DxfImport, AnUnsavedDrawingIsAskedAbout) {
  Write("a.dxf", EntitiesFile(Line("0", "0", "10", "0")));
  session.Add(canvastest::Line(0, 0, 50, 0));
  Drawing.DrawingSaved = 0;
  dialogs.answers = {platform::AnswerCancel};
  Import("a.dxf");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Drawing Has Not Been Saved !\n\nSave Drawing Before Continuing ?"});
  EXPECT_EQ(dialogs.messages[0].style & platform::MsgButtonsMask, platform::MsgYesNoCancel);
  EXPECT_EQ(session.Record(2).Points[3].X, 50.0f);
  EXPECT_FALSE(ImportForm().Loaded());
  dialogs.answers = {platform::AnswerNo};
  Import("a.dxf");
  EXPECT_EQ(MainSession.RecordCount, 2);
  EXPECT_EQ(session.Record(2).Points[3].X, 10.0f);
}

namespace {

// The bytes of the files an import leaves: the work file, the drawing its
// undo step gives back (the unmirrored import, where there is one) and its
// restore copy (the base of its session).
std::vector<std::string> ImportedFiles() {
  workfiles::FinishRestoreState();
  std::vector<std::string> bytes = {testsupport::ReadWholeFile(platform::ResolvePath(Work.DrawMainStem + ".drw"))};
  workfiles::Change first;
  const auto& undo = workfiles::SessionFilesOf(MainSession).UndoStack();
  if (!undo.empty() &&
      workfiles::ReadChangeFile(workfiles::ChangeFilePath(UndoSetOf(MainSession).Prefix, undo.front()), first))
    bytes.push_back(testsupport::ReadWholeFile(platform::ResolvePath(first.Before.WholeFile)));
  else
    bytes.push_back("");
  bytes.push_back(testsupport::ReadWholeFile(platform::ResolvePath(workfiles::SessionBaseStem() + ".drw")));
  return bytes;
}

}  // namespace

TEST_F(DxfImport, ThreadsLeaveTheFilesOfOneThread) {
  Machine.Quadrant = 0;
  Write("every.dxf", EveryKindFile(200));
  ASSERT_TRUE(ImportDxfFile(Folder(), "every.dxf", 1.0, 1));
  ASSERT_GT(MainSession.RecordCount, 2000);
  const std::vector<std::string> one = ImportedFiles();
  // The undo step is the unmirrored import, the work file and its restore
  // copy the mirrored one.
  EXPECT_NE(one[1], one[0]);
  EXPECT_EQ(one[2], one[0]);
  for (const unsigned threads : {3u, 8u}) {
    SCOPED_TRACE(threads);
    ASSERT_TRUE(ImportDxfFile(Folder(), "every.dxf", 1.0, threads));
    EXPECT_TRUE(ImportedFiles() == one);
  }
}

// The records the store holds after an import, which it takes where the
// reader left them rather than from their bytes, are those the work file's
// bytes give, field for field, in either quadrant and on any threads.
TEST_F(DxfImport, TheRecordsHeldAreThoseTheWorkFileGives) {
  Write("every.dxf", EveryKindFile(200));
  for (const std::int16_t quadrant : {std::int16_t{0}, std::int16_t{1}}) {
    for (const unsigned threads : {1u, 0u}) {
      SCOPED_TRACE(testing::Message() << "quadrant " << quadrant << ", threads " << threads);
      Machine.Quadrant = quadrant;
      ASSERT_TRUE(ImportDxfFile(Folder(), "every.dxf", 1.0, threads));
      const std::string bytes = testsupport::ReadWholeFile(platform::ResolvePath(Work.DrawMainStem + ".drw"));
      ASSERT_EQ(bytes.size(), static_cast<std::size_t>(MainSession.RecordCount) * core::kEntityRecordSize);
      for (std::int32_t n = 1; n <= MainSession.RecordCount; ++n) {
        EntityRecord fromFile;
        core::ReadEntity(reinterpret_cast<const std::uint8_t*>(bytes.data()) +
                             static_cast<std::size_t>(n - 1) * core::kEntityRecordSize,
                         fromFile);
        ASSERT_TRUE(WorkFiles.Main.Record(n) == fromFile) << n;
      }
    }
  }
}

// An import after a larger one writes the files an import of it alone
// writes, with nothing of the larger one in them, however it is spread
// over threads.
TEST_F(DxfImport, AnImportAfterALargerOneWritesWhatItWritesAlone) {
  Machine.Quadrant = 0;
  Write("small.dxf", EveryKindFile(40));
  Write("large.dxf", EveryKindFile(600));
  ASSERT_TRUE(ImportDxfFile(Folder(), "small.dxf", 1.0, 1));
  const std::int32_t count = MainSession.RecordCount;
  const std::vector<std::string> alone = ImportedFiles();
  for (const unsigned threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(threads);
    ASSERT_TRUE(ImportDxfFile(Folder(), "large.dxf", 1.0, threads));
    ASSERT_GT(MainSession.RecordCount, 10 * count);
    ASSERT_TRUE(ImportDxfFile(Folder(), "small.dxf", 1.0, threads));
    EXPECT_EQ(MainSession.RecordCount, count);
    EXPECT_TRUE(ImportedFiles() == alone);
  }
}

// The bend lines come first, wherever the file has them, and the other
// records after them, each in file order, whatever the threads.
TEST_F(DxfImport, BendLinesComeFirstInFileOrderWhateverTheThreads) {
  Machine.Quadrant = 1;
  constexpr int kLines = 60;
  struct Row {
    const char* Why;
    std::vector<int> Bends;  // the lines drawn dashed
  };
  const std::vector<Row> rows = {
      {"none", {}},
      {"first already", {0, 1, 2, 3}},
      {"every one", [] {
         std::vector<int> all;
         for (int i = 0; i < kLines; ++i) all.push_back(i);
         return all;
       }()},
      {"the last", {kLines - 1}},
      {"in the middle", {29, 30, 31}},
      {"first and later", {0, 1, 45}},
      {"spread", {3, 17, 33, 48, 59}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> entities;
    for (int i = 0; i < kLines; ++i) {
      const bool bend = std::find(row.Bends.begin(), row.Bends.end(), i) != row.Bends.end();
      const std::string x = std::to_string(i * 10);
      entities = entities + Line(x, "0", x, "50", bend ? "DASHED" : "");
    }
    const std::vector<std::string> tables = Section(
        "TABLES", {"  0", "TABLE", "  2", "LTYPE", "  0", "LTYPE", "  2", "DASHED", "  3", "Dashed __ __", "  0",
                   "ENDTAB"});
    Write("bends.dxf", Join(tables + Section("ENTITIES", entities) + Eof(), "\n"));
    std::string one;
    for (const unsigned threads : {1u, 2u, 3u, 8u}) {
      SCOPED_TRACE(std::string(row.Why) + ", threads " + std::to_string(threads));
      ASSERT_TRUE(ImportDxfFile(Folder(), "bends.dxf", 1.0, threads));
      const auto records = Entities();
      ASSERT_EQ(records.size(), static_cast<std::size_t>(kLines));
      std::vector<int> order;
      for (const EntityRecord& r : records) order.push_back(static_cast<int>(std::lround(r.Points[1].X / 10.0f)));
      std::vector<int> expected = row.Bends;
      for (int i = 0; i < kLines; ++i)
        if (std::find(row.Bends.begin(), row.Bends.end(), i) == row.Bends.end()) expected.push_back(i);
      EXPECT_EQ(order, expected);
      for (std::size_t k = 0; k < records.size(); ++k)
        EXPECT_EQ(records[k].Type == core::TypeBendLine, k < row.Bends.size()) << k;
      const std::string bytes = testsupport::ReadWholeFile(Work.DrawMainStem + ".drw");
      if (threads == 1) one = bytes;
      EXPECT_TRUE(bytes == one);
    }
  }
}

TEST_F(DxfImport, APartFromAnR2000WriterComesInAsDrawn) {
  Machine.Quadrant = 1;
  const std::string script = (testsupport::SourceDir() / "tests/files/DxfWrite.py").string();
  const std::string command = "/usr/bin/python3 '" + script + "' '" + Folder() + "r2000.dxf'";
  ASSERT_EQ(std::system(command.c_str()), 0) << "ezdxf could not write the part (install python3-ezdxf)";
  Import("r2000.dxf");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
  const auto records = Entities();
  struct Piece {
    std::int16_t type;
    float x1, y1, x2, y2;  // start and end
    float cx, cy, radius;  // arcs
  };
  const std::vector<Piece> expected = {
      // The outline, closed, its rounded corner a quarter circle.
      {core::TypeLineProfile, 0, 0, 80, 0, 0, 0, 0},
      {core::TypeArcProfile, 80, 0, 100, 20, 80, 20, 20},
      {core::TypeLineProfile, 100, 20, 100, 60, 0, 0, 0},
      {core::TypeLineProfile, 100, 60, 0, 60, 0, 0, 0},
      {core::TypeLineProfile, 0, 60, 0, 0, 0, 0, 0},
      // The slot from its base point (5, 5), twice its size, turned upright.
      {core::TypeLineProfile, 40, 30, 40, 50, 0, 0, 0},
      {core::TypeArcProfile, 40, 50, 20, 50, 30, 50, 10},
      // The square, not a bow-tie.
      {core::TypeLineProfile, 10, 40, 20, 40, 0, 0, 0},
      {core::TypeLineProfile, 20, 40, 20, 50, 0, 0, 0},
      {core::TypeLineProfile, 20, 50, 10, 50, 0, 0, 0},
      {core::TypeLineProfile, 10, 50, 10, 40, 0, 0, 0},
  };
  ASSERT_EQ(records.size(), expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].Type, expected[i].type);
    EXPECT_NEAR(records[i].Points[1].X, expected[i].x1, 1e-3);
    EXPECT_NEAR(records[i].Points[1].Y, expected[i].y1, 1e-3);
    EXPECT_NEAR(records[i].Points[3].X, expected[i].x2, 1e-3);
    EXPECT_NEAR(records[i].Points[3].Y, expected[i].y2, 1e-3);
    if (expected[i].type == core::TypeArcProfile) {
      EXPECT_NEAR(records[i].Points[4].X, expected[i].cx, 1e-3);
      EXPECT_NEAR(records[i].Points[4].Y, expected[i].cy, 1e-3);
      EXPECT_NEAR(records[i].Params[1], expected[i].radius, 1e-3);
      EXPECT_GT(records[i].Params[11], 0.0f);  // anticlockwise, as drawn
    }
  }
  EXPECT_EQ(session.Record(1).Params[1], 100.0f);
  EXPECT_EQ(session.Record(1).Params[2], 60.0f);
}

TEST_F(DxfImport, QuadrantZeroMirrorsAboutTheStoredSheetHeight) {
  Machine.Quadrant = 0;
  // A height that a single-precision header cannot hold exactly.
  Write("edge.dxf", EntitiesFile(Line("0", "0.1", "10", "1234.5678") + Line("0", "1234.5678", "10", "1234.5678")));
  Import("edge.dxf");
  const auto records = Entities();
  ASSERT_EQ(records.size(), 2u);
  const float height = session.Record(1).Params[2];
  EXPECT_NEAR(height, 1234.4678f, 1e-3);
  // The top edge lands on the bottom edge and the bottom on the top, exactly.
  EXPECT_EQ(records[0].Points[1].Y, height);
  EXPECT_EQ(records[0].Points[3].Y, 0.0f);
  EXPECT_EQ(records[1].Points[1].Y, 0.0f);
  EXPECT_EQ(records[1].Points[3].Y, 0.0f);
  EXPECT_EQ(records[1].Extents[1].Y, 0.0f);
}

TEST_F(DxfImport, ArcsOfUnequallyScaledBlocksAreLeftOutWithOneWarning) {
  Write("skew.dxf",
        Join(Section("BLOCKS", Block("S", Line("0", "0", "10", "0") + std::vector<std::string>{
                                                                       "  0", "CIRCLE", " 10", "0", " 20", "0",
                                                                       " 40", "3"})) +
             Section("ENTITIES", Insert("S", "0", "0", "", "2", "1") + Insert("S", "0", "50", "", "1", "3")) + Eof()));
  Import("skew.dxf");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Arcs Of Blocks Scaled Unequally In X And Y Were Left Out !"});
  const auto records = Entities();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_FLOAT_EQ(records[0].Params[1], 20.0f);
  EXPECT_FLOAT_EQ(records[1].Params[1], 10.0f);
}

TEST_F(DxfImport, BadFlagsAndOverlargeBlocksEndWithTheErrorAndKeepTheDrawing) {
  session.Add(canvastest::Line(0, 0, 50, 0));
  Drawing.DrawingSaved = -1;
  std::vector<std::string> nested = Block("B0", Line("0", "0", "1", "0"));
  for (int level = 1; level <= 8; ++level) {
    std::vector<std::string> body;
    for (int k = 0; k < 10; ++k) body = body + Insert("B" + std::to_string(level - 1), "0", "0");
    nested = nested + Block("B" + std::to_string(level), body);
  }
  const std::vector<std::pair<const char*, std::string>> files = {
      {"flags.dxf", EntitiesFile(std::vector<std::string>{"  0", "POLYLINE", " 70", "1e300", "  0", "VERTEX", " 10",
                                                          "0", " 20", "0", "  0", "SEQEND"})},
      {"nan.dxf", EntitiesFile(std::vector<std::string>{"  0", "LWPOLYLINE", " 70", "nan", " 10", "0", " 20", "0"})},
      {"nested.dxf", Join(Section("BLOCKS", nested) + Section("ENTITIES", Insert("B8", "0", "0")) + Eof())},
  };
  for (const auto& [name, text] : files) {
    SCOPED_TRACE(name);
    Write(name, text);
    dialogs.messages.clear();
    Import(name);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"dxf Error !"});
    EXPECT_EQ(MainSession.RecordCount, 2);
    EXPECT_EQ(session.Record(2).Points[3].X, 50.0f);
  }
}

// The records of a file that fails after many of them were read go into
// the room of the drawing's decoded records: the drawing still reads as it
// was, record for record, and the next import stands.
TEST_F(DxfImport, AReadThatFailsLateLeavesTheRecordsOfTheDrawing) {
  Machine.Quadrant = 0;
  Write("part.dxf", Part());
  ASSERT_TRUE(ImportDxfFile(Folder(), "part.dxf", 1.0));
  const std::vector<EntityRecord> before = Entities();
  ASSERT_EQ(before.size(), 7u);
  // Lines converted later, and the edges of solids, converted at once.
  std::vector<std::string> body;
  for (int i = 0; i < 3000; ++i) {
    const std::string y = std::to_string(i), x = std::to_string(10 + i % 50);
    body = body + Line("0", y, "40", std::to_string(i + 1));
    if (i % 4 == 0)
      body = body + std::vector<std::string>{"  0", "SOLID", " 10", "0", " 20", y, " 11", x, " 21", y,
                                             " 12", "0", " 22", x, " 13", x, " 23", x};
  }
  body = body + std::vector<std::string>{"  0", "POLYLINE", " 70", "1e300", "  0", "VERTEX", " 10", "0", " 20", "0",
                                         "  0", "SEQEND"};
  Write("late.dxf", EntitiesFile(body));
  for (const unsigned threads : {1u, 0u}) {
    SCOPED_TRACE(threads);
    dialogs.messages.clear();
    EXPECT_FALSE(ImportDxfFile(Folder(), "late.dxf", 1.0, threads));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"dxf Error !"});
    EXPECT_EQ(MainSession.RecordCount, 8);
    EXPECT_TRUE(Entities() == before);
  }
  ASSERT_TRUE(ImportDxfFile(Folder(), "part.dxf", 1.0));
  EXPECT_TRUE(Entities() == before);
}

namespace {

std::vector<std::string> Entity(const std::string& name, int times = 1) {
  std::vector<std::string> out;
  for (int i = 0; i < times; ++i)
    out = out + std::vector<std::string>{"  0", name, "  8", "0", " 10", "1", " 20", "2", " 11", "3", " 21", "4"};
  return out;
}

// An ARC at (x, y) of radius r from `start` to `end` degrees.
std::vector<std::string> ArcEntity(const std::string& x, const std::string& y, const std::string& r,
                                   const std::string& start, const std::string& end) {
  return {"  0", "ARC", "  8", "0", " 10", x, " 20", y, " 40", r, " 50", start, " 51", end};
}

}  // namespace

TEST_F(DxfImport, WhatTheImportLeftOutIsToldOnceByKind) {
  struct Case {
    const char* file;
    std::string text;
    std::string told;  // "" when nothing is
    std::int32_t records;
  };
  const std::string nothing = "Nothing In The File Could Be Imported: The Drawing Is Empty !";
  const std::vector<Case> cases = {
      {"ellipse.dxf", EntitiesFile(Entity("ELLIPSE")),
       "1 Entity Of A Kind This Program Does Not Take Was Left Out: ELLIPSE 1\n\n" + nothing, 1},
      {"mixed.dxf",
       EntitiesFile(Entity("SPLINE", 2) + Entity("ELLIPSE", 10) + Entity("TEXT", 3) + Entity("DIMENSION") +
                    Entity("VIEWPORT") + Line("0", "0", "10", "0")),
       "12 Entities Of Kinds This Program Does Not Take Were Left Out: ELLIPSE 10, SPLINE 2", 2},
      {"texts.dxf", EntitiesFile(Entity("TEXT") + Entity("ATTRIB") + Entity("DIMENSION")), nothing, 1},
      {"empty.dxf", EntitiesFile({}), nothing, 1},
      {"beyond.dxf",
       Join(Section("BLOCKS", Block("S", Line("0", "0", "10", "0") +
                                             std::vector<std::string>{"  0", "CIRCLE", " 10", "0", " 20", "0", " 40",
                                                                      "3"})) +
            Section("ENTITIES", Insert("S", "0", "0", "", "2", "1") + Entity("HATCH") +
                                    Line("0", "0", "1e39", "0") + Line("0", "0", "5e38", "0")) +
            Eof()),
       "1 Entity Of A Kind This Program Does Not Take Was Left Out: HATCH 1\n\n"
       "2 Entities With Values Beyond What A Record Holds Were Left Out: LINE 2\n\n"
       "Arcs Of Blocks Scaled Unequally In X And Y Were Left Out !",
       2},
      {"many.dxf",
       EntitiesFile(Entity("K01", 12) + Entity("K02", 11) + Entity("K03", 10) + Entity("K04", 9) + Entity("K05", 8) +
                    Entity("K06", 7) + Entity("K07", 6) + Entity("K08", 5) + Entity("K09", 4) + Entity("K10", 3) +
                    Entity("K11", 2) + Entity("K12", 1) + Line("0", "0", "10", "0")),
       "78 Entities Of Kinds This Program Does Not Take Were Left Out: K01 12, K02 11, K03 10, K04 9, K05 8, K06 7, "
       "K07 6, K08 5, K09 4, K10 3, Other Kinds 3",
       2},
      {"layout.dxf",
       EntitiesFile(std::vector<std::string>{"  0", "LINE", " 67", "1", " 10", "0", " 20", "0", " 11", "297", " 21",
                                             "0", "  0", "CIRCLE", " 67", "1", " 10", "0", " 20", "0", " 40", "5"} +
                    Line("0", "0", "10", "0")),
       "2 Entities Of The Paper Space (A Layout, Not The Part) Were Left Out !", 2},
      {"tilted.dxf",
       Join(Section("BLOCKS", Block("S", Line("0", "0", "10", "0"))) +
            Section("ENTITIES", Insert("S", "0", "0") +
                                    std::vector<std::string>{"210", "1", "220", "0", "230", "0"} +
                                    Line("0", "0", "10", "0")) +
            Eof()),
       "1 Block Inserted Out Of The Drawing's Plane Was Left Out !", 2},
      // An ARC of more than 359 degrees becomes a whole circle, which is
      // told; one whose ends meet (0 to 0) is one already.
      {"nearly.dxf",
       EntitiesFile(ArcEntity("50", "50", "20", "0", "359.5") + ArcEntity("150", "50", "20", "0", "0") +
                    ArcEntity("250", "50", "20", "0", "90")),
       "1 Arc Of More Than 359 Degrees Was Taken As A Whole Circle !", 4},
      {"nearly-twice.dxf",
       Join(Section("BLOCKS", Block("N", ArcEntity("0", "0", "20", "10", "9.2"))) +
            Section("ENTITIES", Insert("N", "50", "50") + Insert("N", "150", "50")) + Eof()),
       "2 Arcs Of More Than 359 Degrees Were Taken As Whole Circles !", 3},
      {"part.dxf", Part(), "", 8},
      {"large.dxf", EntitiesFile(Line("0", "0", "4000", "0") + Line("0", "0", "0", "16600")),
       "The Drawing Is 4000 x 16600, Larger Than The Machine's Largest Sheet (3000 x 1500) In X & Y: It Reaches "
       "Beyond The Sheet !",
       3},
      {"wide.dxf", EntitiesFile(Line("0", "0", "3500.4", "100") + Entity("ELLIPSE")),
       "1 Entity Of A Kind This Program Does Not Take Was Left Out: ELLIPSE 1\n\n"
       "The Drawing Is 3500.4 x 100, Larger Than The Machine's Largest Sheet (3000 x 1500) In X: It Reaches Beyond "
       "The Sheet !",
       2},
      {"tall.dxf", EntitiesFile(Line("10", "0", "20", "1500.5")),
       "The Drawing Is 10 x 1500.5, Larger Than The Machine's Largest Sheet (3000 x 1500) In Y: It Reaches Beyond "
       "The Sheet !",
       2},
      {"sheet.dxf", EntitiesFile(Line("0", "0", "3000", "1500")), "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    dialogs.messages.clear();
    Drawing.DrawingSaved = -1;  // no question about the drawing before
    Import(c.file);
    EXPECT_EQ(dialogs.Texts(), c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
    for (const auto& m : dialogs.messages) EXPECT_EQ(m.title, "Strovane");
    EXPECT_EQ(MainSession.RecordCount, c.records);
    EXPECT_EQ(session.Record(1).RecordCount, c.records);
    // The import took the drawing's place, whatever it left out.
    EXPECT_EQ(Drawing.JobName, core::StripExtension(c.file));
    EXPECT_FALSE(ImportForm().Loaded());
  }
}

// The folder of the file imported is remembered for the next import after
// the import returns, on the removal thread: the import does not wait for
// its sync. While the replacements are held the file is as it was, with the
// drawing imported; let go, it names the folder.
TEST_F(DxfImport, TheFolderRememberedIsWrittenAfterTheImportReturns) {
  Write("part.dxf", Part());
  const std::string remembered = session.Dir() + "Import.pth";
  testsupport::WriteTextFile(remembered, "elsewhere\r\n******\r\n");
  platform::WaitForFilesReplacedLater();
  Drawing.DrawingSaved = -1;  // nothing to ask about
  struct Held {
    Held() { platform::HoldReplacementsLater(true); }
    ~Held() { platform::HoldReplacementsLater(false); }
  };
  {
    const Held held;
    Import("part.dxf");
    EXPECT_EQ(MainSession.RecordCount, 8);
    std::ifstream in(remembered, std::ios::binary);  // as it stands, its replacement held
    std::ostringstream now;
    now << in.rdbuf();
    EXPECT_EQ(now.str(), "elsewhere\r\n******\r\n");
  }
  EXPECT_EQ(testsupport::ReadWholeFile(remembered), Folder() + "\r\n******\r\n");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
}

// The take-over journal of an import is written and synced while the file
// is read, before the import writes a file of its own: from its first
// write to its work file taking the work file's place the import makes no
// sync, mirrored or not.
TEST_F(DxfImport, TheTakeOverJournalStandsBeforeTheImportWritesAndItsTakeOverMakesNoSync) {
  Write("part.dxf", Part());
  for (const std::int16_t quadrant : {0, 1}) {
    SCOPED_TRACE(quadrant);
    const std::vector<std::string> steps = WritesOfImport(quadrant);
    ASSERT_EQ(MainSession.RecordCount, 8);
    const auto at = [&steps](const std::string& part) {
      return std::find_if(steps.begin(), steps.end(),
                          [&part](const std::string& s) { return s.find(part) != std::string::npos; }) -
             steps.begin();
    };
    const auto journal = at("-> " + workfiles::TakeOverJournalPath());
    const auto firstWrite = at("write " + platform::ResolvePath(session.Dir() + "DxfImport.drw"));
    const auto inPlace = at("rename " + platform::ResolvePath(session.Dir() + "DxfImport.drw") + " -> ");
    ASSERT_LT(inPlace, static_cast<long>(steps.size()));
    EXPECT_LT(journal, firstWrite);
    EXPECT_LT(firstWrite, inPlace);
    for (auto k = firstWrite; k < inPlace; ++k) EXPECT_NE(steps[k].rfind("sync", 0), 0u) << steps[k];
  }
}

// An import writes no restore copy while the user waits, mirrored or not:
// the new session copies the work file after, as a load's does, and the
// copy ends equal to the work file (a mirrored import's undo step names
// it as its after side once it is whole).
TEST_F(DxfImport, AnImportLeavesItsRestoreCopyToTheSessionAfterMirroredOrNot) {
  Write("part.dxf", Part());
  for (const std::int16_t quadrant : {1, 0}) {
    SCOPED_TRACE(quadrant);
    const std::vector<std::string> steps = WritesOfImport(quadrant);
    ASSERT_EQ(MainSession.RecordCount, 8);
    const std::string stem = filestest::RestoreCopyStem();
    ASSERT_FALSE(stem.empty());
    const std::string copy = "write " + platform::ResolvePath(stem + ".drw");
    EXPECT_EQ(std::count(steps.begin(), steps.end(), copy), 0);
    EXPECT_EQ(filestest::RestoreCopy(), testsupport::ReadWholeFile(Work.DrawMainStem + ".drw"));
  }
}

// After an import that is not mirrored, whose base is copied after it, a
// change ends, is undone and redone, and a start after a kill gives back
// the drawing as it stands, the import before the change and with it.
TEST_F(DxfImport, AnImportNotMirroredTakesChangesUndoAndRecoveryOnTheBaseCopiedAfter) {
  Machine.Quadrant = 1;
  Write("part.dxf", Part());
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    Drawing.DrawingSaved = -1;  // nothing to ask about
    Import("part.dxf");
    ASSERT_EQ(MainSession.RecordCount, 8);
    const std::vector<EntityRecord> imported = Entities();
    EXPECT_FALSE(workfiles::SessionFilesOf(MainSession).CanUndo());
    if (changed) {
      SaveUndoState(-1);
      session.Add(canvastest::Line(0, 0, 5, 5));
      SaveRestoreCopy();
      ASSERT_EQ(MainSession.RecordCount, 9);
      UndoChange();
      EXPECT_EQ(MainSession.RecordCount, 8);
      RedoChange();
      ASSERT_EQ(MainSession.RecordCount, 9);
    }
    std::vector<EntityRecord> recovered;
    ASSERT_TRUE(testsupport::RecoverAsAfterAKill(recovered));
    ASSERT_EQ(recovered.size(), imported.size() + (changed ? 1 : 0));
    for (std::size_t k = 0; k < imported.size(); ++k) {
      EXPECT_EQ(recovered[k].Type, imported[k].Type) << k;
      EXPECT_EQ(recovered[k].Points[4].X, imported[k].Points[4].X) << k;
      EXPECT_EQ(recovered[k].Points[1].Y, imported[k].Points[1].Y) << k;
    }
  }
}

// The import draws the new drawing on the canvas while its restore copy is
// written: the copy ends equal to the work file, mirrored or not, and the
// canvas shows what a redraw of the drawing shows; the mirrored import
// stays one undo step.
TEST_F(DxfImport, AnImportDrawsTheCanvasWhileItWritesTheRestoreCopy) {
  platform::CanvasSurface canvas(400, 300);
  DrawSurfaces.Main = &canvas;
  MainSession.Links.Redraw = [](std::int16_t reconnect) { RedrawDrawing(reconnect); };
  RedrawThreads = 2;
  Write("part.dxf", Part());
  for (const std::int16_t quadrant : {1, 0}) {
    SCOPED_TRACE(quadrant);
    Machine.Quadrant = quadrant;
    Drawing.DrawingSaved = -1;  // nothing to ask about
    Import("part.dxf");
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
    ASSERT_EQ(MainSession.RecordCount, 8);
    EXPECT_TRUE(RedrawLeavesRecordsAlone(-1));
    EXPECT_EQ(filestest::RestoreCopy(), testsupport::ReadWholeFile(Work.DrawMainStem + ".drw"));
    const std::vector<std::uint32_t> imported = canvas.Pixels();
    EXPECT_TRUE(std::count(imported.begin(), imported.end(), imported[0]) < static_cast<long>(imported.size()));
    RedrawDrawing(-1);
    EXPECT_TRUE(canvas.Pixels() == imported);
    EXPECT_EQ(workfiles::SessionFilesOf(MainSession).CanUndo(), quadrant == 0);
  }
  RedrawThreads = 0;
  DrawSurfaces.Reset();
}

// The drawing's bend association files go with it: neither the work file
// nor the restore copy made of the import keeps one, so a session killed
// after the import offers back the import alone.
TEST_F(DxfImport, TheImportAndItsRestoreCopyKeepNoBendFileOfTheDrawingItReplaced) {
  Write("part.dxf", Part());
  for (const char* ext : {"b01", "b02"})
    testsupport::WriteTextFile(Work.DrawMainStem + "." + ext, "3,4\r\n");
  Drawing.DrawingSaved = -1;  // nothing to ask about
  Import("part.dxf");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
  ASSERT_EQ(MainSession.RecordCount, 8);
  EXPECT_EQ(workfiles::BendExtensionsOfStem(Work.DrawMainStem), std::vector<std::string>{});
  ASSERT_FALSE(filestest::RestoreCopyStem().empty());
  EXPECT_EQ(workfiles::BendExtensionsOfStem(filestest::RestoreCopyStem()), std::vector<std::string>{});
  EXPECT_EQ(filestest::RestoreCopy(), testsupport::ReadWholeFile(Work.DrawMainStem + ".drw"));
}

// An import whose k-th write fails, for every write it makes, mirrored (with
// the undo step of the unmirrored import) and not: taken back whole (the
// drawing, its bend file and its undo as they were, no undo step of the
// import, no file aside, no take-over journal) or, where it stands, the
// import alone with nothing aside. The journal is among the writes.
TEST_F(DxfImport, AnImportWhoseWriteFailsIsTakenBackWholeOrStandsWithNothingAside) {
  Write("part.dxf", Part());
  const std::string folder = session.Dir();
  const auto workFileSet = [&] {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("DrawMain.", 0) == 0) out[name] = testsupport::ReadWholeFile(e.path());
    }
    return out;
  };
  const auto asideNames = [&] {
    platform::WaitForReplacedFilesFreed();
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      n += platform::IsSetAsideName(e.path().filename().string()) ? 1 : 0;
    return n;
  };
  for (const std::int16_t quadrant : {0, 1}) {
    SCOPED_TRACE(quadrant);
    Machine.Quadrant = quadrant;
    int journalWrites = 0, takenBack = 0;
    for (long k = 1;; ++k) {
      session.Put(1, canvastest::Header(300, 200));
      MainSession.RecordCount = 1;
      session.Add(canvastest::Line(0, 0, 50, 0));
      SaveUndoState(-1);
      session.Add(canvastest::Line(0, 0, 0, 50));
      testsupport::WriteTextFile(Work.DrawMainStem + ".b01", "3,4\r\n");
      Drawing.DrawingSaved = -1;
      const std::map<std::string, std::string> before = workFileSet();
      const std::size_t undo = workfiles::SessionFilesOf(MainSession).UndoStack().size();
      dialogs.messages.clear();
      std::string failed;
      {
        testsupport::FailKthWrite fail(k);
        Import("part.dxf");
        if (!fail.Reached()) break;
        failed = fail.Failed();
      }
      SCOPED_TRACE(failed);
      journalWrites += failed.find("TakeOver.commit") != std::string::npos ? 1 : 0;
      const bool removal = failed.rfind("remove ", 0) == 0 && failed.find(".~gone-") != std::string::npos;
      if (MainSession.RecordCount == 3) {
        ++takenBack;
        EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Disk Error !"});
        EXPECT_TRUE(workFileSet() == before);
        EXPECT_EQ(workfiles::SessionFilesOf(MainSession).UndoStack().size(), undo);
        EXPECT_FALSE(platform::FileExists(folder + "DxfUndo.drw"));
        EXPECT_FALSE(platform::FileExists(folder + "DxfImport.drw"));
      } else {
        EXPECT_EQ(MainSession.RecordCount, 8);
        EXPECT_EQ(workFileSet().count("DrawMain.b01"), 0u);
        if (removal) {
          // A file aside whose removal failed stays under its aside name
          // alone, for the start's sweep.
          EXPECT_EQ(asideNames(), 1);
          for (const auto& e : std::filesystem::directory_iterator(folder))
            if (platform::IsSetAsideName(e.path().filename().string())) std::filesystem::remove(e.path());
        }
      }
      // A journal whose removal failed names no file still aside: the next
      // take-over carries it out, putting nothing back.
      if (failed.rfind("remove ", 0) != 0 || failed.find("TakeOver.commit") == std::string::npos)
        EXPECT_FALSE(platform::FileExists(workfiles::TakeOverJournalPath()));
      EXPECT_EQ(asideNames(), 0);
    }
    EXPECT_GT(journalWrites, 0);
    EXPECT_GT(takenBack, 2);
  }
}

// A closed 400 x 300 polyline whose top edge has a bulge of 7e-6 (a radius
// of 14 km, 0.0014 mm off its chord) comes in 400 x 300 on a sheet of that
// size, each vertex where the file puts it, moved with the box to the
// origin: the flat edge is a line, R12 POLYLINE and R2000 LWPOLYLINE alike.
TEST_F(DxfImport, ANearlyStraightPolylineEdgeComesInAsTheLineItIs) {
  Tolerances.MatchTolerance = 0.1;
  const std::vector<std::string> polyline = {
      "  0", "POLYLINE", "  8", "0",      " 66", "1",      " 70",   "1",      "  0", "VERTEX", "  8",    "0",
      " 10", "100",      " 20", "50",     "  0", "VERTEX", "  8",   "0",      " 10", "500",    " 20",   "50",
      "  0", "VERTEX",   "  8", "0",      " 10", "500",    " 20",   "350",    " 42", "7e-6",   "  0",   "VERTEX",
      "  8", "0",        " 10", "100",    " 20", "350",    "  0",   "SEQEND", "  8", "0"};
  const std::vector<std::string> lwpolyline = {"  0", "LWPOLYLINE", "100", "AcDbEntity", "  8", "0", "100",
                                               "AcDbPolyline", " 90", "4", " 70", "1", " 10", "100", " 20", "50",
                                               " 10", "500", " 20", "50", " 10", "500", " 20", "350", " 42",
                                               "7e-6", " 10", "100", " 20", "350"};
  const float corners[][2] = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
  for (const auto& [name, body] : {std::pair{"r12.dxf", polyline}, std::pair{"r2000.dxf", lwpolyline}}) {
    SCOPED_TRACE(name);
    Write(name, EntitiesFile(body));
    Drawing.DrawingSaved = -1;
    Import(name);
    EXPECT_EQ(session.Record(1).Params[1], 400.0f);
    EXPECT_EQ(session.Record(1).Params[2], 300.0f);
    const auto records = Entities();
    ASSERT_EQ(records.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(records[k].Type, core::TypeLineProfile);
      EXPECT_EQ(records[k].Points[1].X, corners[k][0]);
      EXPECT_EQ(records[k].Points[1].Y, corners[k][1]);
      EXPECT_EQ(records[k].Points[3].X, corners[(k + 1) % 4][0]);
      EXPECT_EQ(records[k].Points[3].Y, corners[(k + 1) % 4][1]);
    }
  }
}

// A mirrored import keeps its drawing in the Undo folder as one file, the
// session's base and its undo step's after side being two names of it;
// undo gives the unmirrored import back, redo the mirrored one byte for
// byte, and a kill after each gives back the drawing as it then stood:
// also after an undo made before the session reached the disk, after a
// kill before the settler's first round (the disk holding the base as the
// import wrote it and the base state of the session before), and after a
// later change written into the base (which then leaves the step's side
// as the import made it).
TEST_F(DxfImport, AMirroredImportKeepsItsDrawingOnceInTheUndoFolderAndUndoRedoAndRecoveryGiveIt) {
  Machine.Quadrant = 0;
  const std::string undoFolder = session.Dir() + "Undo";
  // The files of the Undo folder that hold `bytes`, told apart by the file
  // each name is.
  const auto filesHolding = [&](const std::string& bytes) {
    std::vector<platform::FileIdentity> files;
    for (const auto& e : std::filesystem::directory_iterator(undoFolder)) {
      if (!e.is_regular_file() || testsupport::ReadWholeFile(e.path().string()) != bytes) continue;
      const platform::FileIdentity id = platform::IdentityOfPath(e.path().string());
      if (std::find(files.begin(), files.end(), id) == files.end()) files.push_back(id);
    }
    return files.size();
  };
  struct Case {
    int Undos, Redos;
    float FirstY;       // of the first line once recovered
    bool SettledFirst;  // the session on the disk before the undo
    bool ChangeAfter;   // a change ended and written into the base before the undo
    bool KilledUnsettled = false;  // killed before the settler's first round of the import
  };
  int length = 10;
  for (const Case& c : {Case{0, 0, 90.5f, true, false}, Case{1, 0, 10.0f, true, false}, Case{1, 1, 90.5f, true, false},
                        Case{1, 0, 10.0f, false, false}, Case{1, 1, 90.5f, false, false},
                        Case{2, 1, 90.5f, true, true}, Case{1, 0, 90.5f, true, true},
                        Case{0, 0, 90.5f, false, false, true}, Case{1, 0, 10.0f, false, false, true},
                        Case{1, 1, 90.5f, false, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.Undos << " undo, " << c.Redos << " redo" << (c.SettledFirst ? "" : ", at once")
                                    << (c.ChangeAfter ? ", after a change" : "")
                                    << (c.KilledUnsettled ? ", killed before the first round" : ""));
    // The base state on the disk before the import (none, or the session
    // before's).
    const std::string statePath = workfiles::BaseStatePath(Work.UndrawPrefix);
    workfiles::FinishRestoreState();
    const bool stateBefore = platform::FileExists(statePath);
    const std::string stateText = stateBefore ? testsupport::ReadWholeFile(platform::ResolvePath(statePath)) : "";
    // Each import a drawing of its own, told apart from the one before by
    // its first line's length.
    Write("lines.dxf", EntitiesFile(Line("0", "10", std::to_string(++length), "10") + Line("0", "0", "10", "10") +
                                    Line("0", "100", "0", "100.5")));
    Drawing.DrawingSaved = -1;  // nothing to ask about
    Import("lines.dxf");
    ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{});
    ASSERT_EQ(MainSession.RecordCount, 4);
    const std::string mirrored = testsupport::ReadWholeFile(Work.DrawMainStem + ".drw");
    const std::string basePath = platform::ResolvePath(workfiles::SessionBaseStem() + ".drw");
    // The base is copied after the import, and then is the undo step's
    // after side too.
    if (c.SettledFirst) {
      workfiles::FinishRestoreState();
      EXPECT_EQ(testsupport::ReadWholeFile(basePath), mirrored);
      EXPECT_EQ(filesHolding(mirrored), 1u);
    }
    if (c.ChangeAfter) {
      SaveUndoState(-1);
      session.Add(canvastest::Line(0, 0, 5, 5));
      SaveRestoreCopy();
      workfiles::FinishRestoreState();
      ASSERT_EQ(MainSession.RecordCount, 5);
      EXPECT_EQ(filesHolding(mirrored), 1u);
    }
    for (int i = 0; i < c.Undos; ++i) UndoChange();
    for (int i = 0; i < c.Redos; ++i) RedoChange();
    if (c.Redos > 0) EXPECT_TRUE(testsupport::ReadWholeFile(Work.DrawMainStem + ".drw") == mirrored);
    EXPECT_FLOAT_EQ(Entities()[0].Points[1].Y, c.FirstY);
    if (c.KilledUnsettled) {
      // The settler's writes taken back: the base as the import wrote it,
      // the base state as it was before.
      workfiles::FinishRestoreState();
      std::filesystem::remove(basePath);
      testsupport::WriteTextFile(basePath, mirrored);
      std::filesystem::remove(platform::ResolvePath(statePath));
      if (stateBefore) testsupport::WriteTextFile(platform::ResolvePath(statePath), stateText);
    }
    std::vector<EntityRecord> recovered;
    ASSERT_TRUE(testsupport::RecoverAsAfterAKill(recovered));
    ASSERT_EQ(recovered.size(), 3u);
    EXPECT_FLOAT_EQ(recovered[0].Points[1].Y, c.FirstY);
    EXPECT_FLOAT_EQ(recovered[1].Params[10], c.FirstY == 10.0f ? 45.0f : 315.0f);
  }
}


namespace {

// Three lines whose box runs from y 0 to 100.5: mirrored about the sheet's
// centre line the first, at y 10, lies at y 90.5, and the second, at 45
// degrees, at 315.
std::string ThreeLines() {
  return EntitiesFile(Line("0", "10", "20", "10") + Line("0", "0", "10", "10") + Line("0", "100", "0", "100.5"));
}

}  // namespace

// A mirrored import undone and redone at once, before its base is copied
// (a save writing holds the copy back): undo gives the unmirrored drawing,
// redo the mirrored one byte for byte, the base and the step's after side
// made for it as one file, from the work file as the import left it. The
// side keeps those bytes once the base is brought to the undo after, and
// a kill then gives back the drawing as it stands.
TEST_F(DxfImport, AMirroredImportUndoneAndRedoneBeforeItsBaseIsCopiedGivesBothDrawings) {
  Machine.Quadrant = 0;
  Write("lines.dxf", ThreeLines());
  Drawing.DrawingSaved = -1;  // nothing to ask about
  std::string mirrored, after;
  {
    const platform::KeptFilesWrite saving;
    Import("lines.dxf");
    ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{});
    ASSERT_EQ(MainSession.RecordCount, 4);
    mirrored = testsupport::ReadWholeFile(Work.DrawMainStem + ".drw");
    const std::string basePath = platform::ResolvePath(workfiles::SessionBaseStem() + ".drw");
    const workfiles::SessionFiles& files = workfiles::SessionFilesOf(MainSession);
    ASSERT_EQ(files.UndoStack().size(), 1u);
    after = platform::ResolvePath(workfiles::WholeFilePath(Work.UndrawPrefix, files.UndoStack().back(), false));
    EXPECT_FALSE(platform::FileExists(basePath));
    EXPECT_FALSE(platform::FileExists(after));
    UndoChange();
    EXPECT_FLOAT_EQ(Entities()[0].Points[1].Y, 10.0f);
    RedoChange();
    EXPECT_FLOAT_EQ(Entities()[0].Points[1].Y, 90.5f);
    EXPECT_TRUE(testsupport::ReadWholeFile(Work.DrawMainStem + ".drw") == mirrored);
    EXPECT_TRUE(testsupport::ReadWholeFile(after) == mirrored);
    EXPECT_TRUE(platform::IdentityOfPath(after) == platform::IdentityOfPath(basePath));
    UndoChange();
    EXPECT_FLOAT_EQ(Entities()[0].Points[1].Y, 10.0f);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
  }
  workfiles::FinishRestoreState();
  EXPECT_TRUE(testsupport::ReadWholeFile(after) == mirrored);
  std::vector<EntityRecord> recovered;
  ASSERT_TRUE(testsupport::RecoverAsAfterAKill(recovered));
  ASSERT_EQ(recovered.size(), 3u);
  EXPECT_FLOAT_EQ(recovered[0].Points[1].Y, 10.0f);
}

// A run killed at some moment while it imports a file mirrored and then
// undoes and redoes the import, its base being copied after the import:
// the next start gives back the import, mirrored or not, whole.
TEST_F(DxfImport, ARunKilledAfterAMirroredImportGivesBackTheImportWhole) {
  Machine.Quadrant = 0;
  Write("lines.dxf", ThreeLines());
  const std::string folder = Folder();
  for (int delay = 0; delay <= 3000; delay += 500) {
    SCOPED_TRACE("delay " + std::to_string(delay) + " us");
    Drawing.DrawingSaved = -1;  // nothing to ask about
    testsupport::WriteTextFile(platform::ResolvePath(workfiles::SessionMarkerPath()), "Strovane session\r\n");
    const int reported = testsupport::RunAndKill(2, delay, [&folder](int i) {
      if (i == 1) {
        if (!ImportDxfFile(folder, "lines.dxf", 1.0)) _exit(3);
      } else if (i % 2 == 0) {
        UndoChange();
      } else {
        RedoChange();
      }
    });
    ASSERT_GE(reported, 2);
    ASSERT_TRUE(filestest::RecoverAtTheNextStart());
    const std::vector<EntityRecord> records = Entities();
    ASSERT_EQ(records.size(), 3u);
    const bool unmirrored = records[0].Points[1].Y == 10.0f;
    EXPECT_FLOAT_EQ(records[0].Points[1].Y, unmirrored ? 10.0f : 90.5f);
    EXPECT_FLOAT_EQ(records[1].Params[10], unmirrored ? 45.0f : 315.0f);
    dialogs.messages.clear();
  }
}

// The work file an import replaces stays as the scratch drawing file of
// the next take-over, and a mirrored import writes its unmirrored drawing
// over it, cut to that drawing, rather than make a file anew: undo gives
// that drawing, and the file kept from the import before goes to the next.
TEST_F(DxfImport, AMirroredImportWritesItsUnmirroredDrawingOverTheWorkFileReplacedBefore) {
  Machine.Quadrant = 0;
  std::vector<std::string> many;
  for (int i = 0; i < 40; ++i) many = many + Line("0", std::to_string(i), "20", std::to_string(i) + ".5");
  Write("many.dxf", EntitiesFile(many));
  Write("lines.dxf", ThreeLines());
  const std::string scratch = platform::ResolvePath(workfiles::LoadScratchStem() + ".drw");
  const std::string work = platform::ResolvePath(Work.DrawMainStem + ".drw");
  Drawing.DrawingSaved = -1;  // nothing to ask about
  Import("many.dxf");
  ASSERT_EQ(MainSession.RecordCount, 41);
  const platform::FileIdentity first = platform::IdentityOfPath(work);
  workfiles::FinishRestoreState();
  Drawing.DrawingSaved = -1;
  Import("many.dxf");
  ASSERT_EQ(MainSession.RecordCount, 41);
  const platform::FileIdentity second = platform::IdentityOfPath(work);
  EXPECT_EQ(platform::IdentityOfPath(scratch).Inode, first.Inode);
  workfiles::FinishRestoreState();
  Drawing.DrawingSaved = -1;
  Import("lines.dxf");
  ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{});
  ASSERT_EQ(MainSession.RecordCount, 4);
  const workfiles::SessionFiles& files = workfiles::SessionFilesOf(MainSession);
  ASSERT_EQ(files.UndoStack().size(), 1u);
  const std::string before =
      platform::ResolvePath(workfiles::WholeFilePath(Work.UndrawPrefix, files.UndoStack().back(), /*before=*/true));
  const platform::FileIdentity unmirrored = platform::IdentityOfPath(before);
  EXPECT_EQ(unmirrored.Inode, first.Inode);
  EXPECT_EQ(unmirrored.Size, 4 * core::kEntityRecordSize);
  EXPECT_EQ(platform::IdentityOfPath(scratch).Inode, second.Inode);
  const std::string unmirroredBytes = testsupport::ReadWholeFile(before);
  UndoChange();
  const std::vector<EntityRecord> records = Entities();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_FLOAT_EQ(records[0].Points[1].Y, 10.0f);
  EXPECT_FLOAT_EQ(records[1].Params[10], 45.0f);
  EXPECT_TRUE(testsupport::ReadWholeFile(work) == unmirroredBytes);
}
