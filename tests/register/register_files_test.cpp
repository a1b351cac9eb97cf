// The register's files and names: the SQLite file a folder holds, the
// settings that choose a register, its description, and the exports.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/messages.h"
#include "printing/register_export.h"
#include "printing/register_settings.h"
#include "register_backends.h"

namespace zirvo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

void SqlOn(const std::string& file, const std::string& sql) {
  ASSERT_EQ(testing::SqliteExec(file, sql), "") << sql;
}

// A register holding `runs` runs of 10 sheets, closed again.
void MakeRegister(const std::string& file, int runs) {
  const auto reg = SqliteRegister::Open(file);
  for (int r = 0; r < runs; ++r)
    reg->Reserve(testing::PlannedRun("F", RunKind::Run, {Progression::Of(1, r * 10, 10, 1)}),
                 false);
}

TEST(SqliteRegister, AFileThatIsNotAHealthyRegisterIsRefusedAndLeftAsItIs) {
  const std::string notRegular = OwnText(OwnMessage::RegisterNotRegularFile);
  const std::string notRegister = OwnText(OwnMessage::RegisterNotARegister);
  const struct {
    const char* name;
    std::function<void(const std::string& file, const std::string& other)> plant;
    std::string cause;  // empty: any cause, from the database
  } cases[] = {
      {"bytes of no database", [](auto& f, auto&) { WriteBytes(f, std::string(8192, '\x5A')); },
       notRegister},
      {"another program's database",
       [](auto& f, auto&) { SqlOn(f, "CREATE TABLE clientes (nombre TEXT)"); }, notRegister},
      {"a newer version's register",
       [](auto& f, auto&) {
         MakeRegister(f, 1);
         SqlOn(f, "UPDATE zirvo_schema SET version = 99");
       },
       OwnText(OwnMessage::RegisterNewerVersion, "99")},
      {"a damaged page",
       [](auto& f, auto&) {
         MakeRegister(f, 400);
         std::string bytes = ReadBytes(f);
         ASSERT_GT(bytes.size(), 6 * 4096u);
         std::fill(bytes.begin() + 2 * 4096, bytes.end() - 4096, '\x5A');
         WriteBytes(f, bytes);
       },
       ""},
      {"a link to a register",
       [](auto& f, auto& other) {
         MakeRegister(other, 1);
         fs::create_symlink(other, f);
       },
       notRegular},
      {"a dangling link", [](auto& f, auto& other) { fs::create_symlink(other, f); }, notRegular},
      {"a FIFO", [](auto& f, auto&) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, notRegular},
      {"a link as its write-ahead log",
       [](auto& f, auto& other) {
         MakeRegister(f, 1);
         WriteBytes(other, "someone else's file");
         fs::create_symlink(other, f + "-wal");
       },
       notRegular},
      {"a FIFO as its shared memory",
       [](auto& f, auto&) {
         MakeRegister(f, 1);
         ASSERT_EQ(mkfifo((f + "-shm").c_str(), 0600), 0);
       },
       notRegular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.Path("Registro.sqlite"), other = dir.Path("otro");
    c.plant(file, other);
    const auto bytesOf = [](const std::string& path) {
      return fs::is_regular_file(path) ? ReadBytes(path) : std::string("-");
    };
    const std::string fileBefore = bytesOf(file), otherBefore = bytesOf(other);
    const fs::file_type typeBefore = fs::symlink_status(file).type();
    try {
      SqliteRegister::Open(file)->Reserve(
          testing::PlannedRun("F", RunKind::Run, {Progression::Of(1, 5, 2, 1)}), false);
      ADD_FAILURE() << "used";
    } catch (const RegisterError& e) {
      EXPECT_EQ(e.Fault(), RegisterFault::Unusable);
      if (!c.cause.empty()) {
        EXPECT_EQ(e.what(), OwnText(OwnMessage::RegisterUnusable, "SQLite: " + file, c.cause));
      }
    }
    EXPECT_EQ(fs::symlink_status(file).type(), typeBefore);
    EXPECT_EQ(bytesOf(file), fileBefore);
    EXPECT_EQ(bytesOf(other), otherBefore);
  }
}

TEST(SqliteRegister, ANewRegisterFollowsTheUmaskSoAGroupCanShareIt) {
  for (const mode_t mask : {mode_t{002}, mode_t{022}, mode_t{077}}) {
    TempDir dir;
    const std::string file = dir.Path("Registro.sqlite");
    const mode_t before = umask(mask);
    const auto reg = SqliteRegister::Open(file);
    reg->Reserve(testing::PlannedRun("F", RunKind::Run, {Progression::Single(1, 1)}), false);
    umask(before);
    for (const std::string& path : {file, file + "-wal", file + "-shm"}) {
      struct stat info {};
      ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
      EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << path;
    }
  }
}

TEST(PostgresRegister, AServerThatCannotBeReachedIsAnErrorSayingWhyOnOneLine) {
  TempDir dir;
  const std::string connection = "host=" + dir.Path() + " dbname=zirvo user=sala";
  try {
    PostgresRegister::Open(connection);
    ADD_FAILURE() << "no server there";
  } catch (const RegisterError& e) {
    const std::string message = e.what();
    EXPECT_EQ(e.Fault(), RegisterFault::Unusable);
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_NE(message.find("sala@" + dir.Path() + "/zirvo"), std::string::npos) << message;
    EXPECT_NE(message.find(dir.Path() + "/.s.PGSQL.5432"), std::string::npos) << message;
  }
}

TEST(OverlapText, NamesTheNumeratorTheNumbersWhenWhereAndByWhom) {
  RegisterOverlap overlap;
  overlap.planned = Progression::Of(1, 7010, 10, 3);
  overlap.shared = Progression{1, 7010, 7025, 15};
  overlap.earlier.time = "2026-12-09T20:15:03+01:00";
  overlap.earlier.target = "/home/ana/Impresi\xC3\xB3n.pdf";
  overlap.earlier.user = "ana";
  overlap.earlier.station = "caja-2";
  SetOwnMessagesEnglish(true);
  EXPECT_EQ(OverlapText(overlap),
            "Numerator 01 already printed the numbers 7010,7025 on 2026-12-09 20:15:03 to "
            "/home/ana/Impresión.pdf, by ana at caja-2.");
  SetOwnMessagesEnglish(false);
  overlap.earlier.station.clear();  // a run of an old journal
  EXPECT_EQ(OverlapText(overlap),
            "El numerador 01 ya imprimió los números 7010,7025 el 2026-12-09 20:15:03 en "
            "/home/ana/Impresión.pdf, por ana en -.");
}

// Anyone can set $USER; the account running the program cannot be chosen.
TEST(NewRun, NamesTheAccountAndTheStationNotTheEnvironment) {
  const char* saved = std::getenv("USER");
  const std::string before = saved != nullptr ? saved : "";
  setenv("USER", "mallory", 1);
  const RunRecord run = NewRun("F", RunKind::Run);
  setenv("USER", before.c_str(), 1);
  const struct passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(run.user, account->pw_name);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(run.station, host);
  EXPECT_EQ(run.id.size(), 16u);
  EXPECT_NE(NewRun("F", RunKind::Run).id, run.id);
}

TEST(RegisterSettings, TheRunsConnectionWinsThenTheUsersFileThenTheMachines) {
  const std::string user = "[Register]\r\nConnection = postgresql://ana@sala/zirvo\r\n";
  const std::string machine = "[Otra]\nConnection=x\n[register]\nconnection=postgresql://sala/z\n";
  const std::string empty = "[Register]\nConnection=\n";
  const struct {
    const char* name;
    std::optional<std::string> userFile, machineFile;
    std::string given, connection;
    bool fromUser;
  } cases[] = {
      {"nothing set: embedded", std::nullopt, std::nullopt, "", "", false},
      {"the machine's", std::nullopt, machine, "", "postgresql://sala/z", false},
      {"the user's wins", user, machine, "", "postgresql://ana@sala/zirvo", true},
      {"an empty value names none", empty, machine, "", "postgresql://sala/z", false},
      {"a file of other settings", "[Idioma]\nPredet=2\n", std::nullopt, "", "", false},
      {"one named for the run wins", user, machine, "host=otro", "host=otro", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string userFile = dir.Path("Registro.ini"), machineFile = dir.Path("etc.ini");
    if (c.userFile) WriteBytes(userFile, *c.userFile);
    if (c.machineFile) WriteBytes(machineFile, *c.machineFile);
    const RegisterChoice choice = ChooseRegister(c.given, userFile, machineFile);
    EXPECT_EQ(choice.connection, c.connection);
    EXPECT_EQ(choice.Embedded(), c.connection.empty());
    if (!c.connection.empty() && c.given.empty()) {
      EXPECT_EQ(choice.source, c.fromUser ? userFile : machineFile);
    }
  }
  // A settings file that is there but does not read leaves the register unknown.
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.Path("fifo.ini").c_str(), 0600), 0);
  fs::create_directory(dir.Path("folder.ini"));
  for (const char* unreadable : {"fifo.ini", "folder.ini"})
    EXPECT_THROW(ChooseRegister("", dir.Path(unreadable), ""), RegisterError) << unreadable;
}

TEST(RegisterSettings, ADescriptionNamesTheRegisterWithoutItsPassword) {
  const struct {
    const char* connection;
    const char* shown;
  } cases[] = {
      {"postgresql://sala:secreto@servidor:5432/zirvo", "PostgreSQL: sala@servidor:5432/zirvo"},
      {"host=servidor port=5433 user=sala password=secreto dbname=zirvo",
       "PostgreSQL: sala@servidor:5433/zirvo"},
      {"postgresql://servidor/zirvo?password=secreto", "PostgreSQL: servidor/zirvo"},
      {"zirvo", "PostgreSQL: localhost/zirvo"},
      {"postgresql://sala:secreto@servidor:5432/zirvo?sslmode", "PostgreSQL: ?"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DescribeRegister({c.connection, ""}, "/x"), c.shown) << c.connection;

  TempDir dir;
  fs::create_directory(dir.Path("real"));
  fs::create_symlink(dir.Path("real"), dir.Path("link"));
  const std::string real = fs::canonical(dir.Path("real")).string();
  EXPECT_EQ(DescribeRegister({}, dir.Path("link")), "SQLite: " + real + "/Registro.sqlite");
  EXPECT_EQ(EmbeddedRegisterPath(dir.Path("link") + "/"), real + "/Registro.sqlite");
}

RunList ExportedRuns() {
  RunRecord run;
  run.seq = 7;
  run.id = "00ff";
  run.series = "Facturas";
  run.templateName = "=HYPERLINK(\"x\")";
  run.target = "-x;y";
  run.user = "+ana \xFF";
  run.station = "@caja\t1";
  run.time = "2026-12-09T20:15:03+01:00";
  run.sheets = 3;
  run.increment = 5;
  run.planned = {Progression::Of(1, 7000, 3, 5), Progression::Of(2, 50, 3, -5)};
  run.end = RunEnd{RunEvent::Cancelled, "t\x01", 1, {Progression::Single(1, 7000)}};
  RunRecord reposition = run;
  reposition.id = "r\\1";
  reposition.templateName = "\tR.pla";
  reposition.kind = RunKind::Reposition;
  reposition.planned = {Progression::Single(1, 7005)};
  reposition.listed = {7005};
  reposition.end.reset();
  return {{reposition, run}, {3}, false};
}

TEST(RegisterExport, CsvCarriesAByteOrderMarkAndNoFormulas) {
  const std::string header =
      "run,series,kind,template,target,user,station,time,sheets,copies,increment,planned,"
      "repositions,result,ended,completed_sheets,printed\r\n";
  EXPECT_EQ(RunsCsv(ExportedRuns()),
            "\xEF\xBB\xBF" + header +
                "r\\1,Facturas,reposition,'\tR.pla,'-x;y,'+ana \xEF\xBF\xBD,'@caja\t1,"
                "2026-12-09T20:15:03+01:00,3,1,5,01:7005,7005,interrupted,,,01:7005\r\n"
                "00ff,Facturas,run,\"'=HYPERLINK(\"\"x\"\")\",'-x;y,'+ana \xEF\xBF\xBD,'@caja\t1,"
                "2026-12-09T20:15:03+01:00,3,1,5,\"01:7000,7005..7010;02:50,45..40\",,cancelled,"
                "t\x01,1,01:7000\r\n");
  const std::string semicolons = RunsCsv(ExportedRuns(), ';');
  EXPECT_NE(semicolons.find(";\"'-x;y\";"), std::string::npos) << semicolons;
  EXPECT_NE(semicolons.find(";\"01:7000,7005..7010;02:50,45..40\";"), std::string::npos);
  for (const char refused : {'"', 'a', '7', '\n', '\r', '\xC3'})
    EXPECT_THROW(RunsCsv(ExportedRuns(), refused), ZirvoError) << int(refused);
  EXPECT_NO_THROW(RunsCsv(ExportedRuns(), '\t'));
}

TEST(RegisterExport, JsonIsValidUtf8WithEveryControlEscaped) {
  EXPECT_EQ(
      RunsJson(ExportedRuns()),
      "{\n  \"runs\": [\n"
      "    {\"run\": \"r\\\\1\", \"series\": \"Facturas\", \"kind\": \"reposition\", "
      "\"template\": \"\\u0009R.pla\", \"target\": \"-x;y\", \"user\": \"+ana \xEF\xBF\xBD\", "
      "\"station\": \"@caja\\u00091\", \"time\": \"2026-12-09T20:15:03+01:00\", \"sheets\": 3, "
      "\"copies\": 1, \"increment\": 5, \"planned\": [{\"position\": 1, \"first\": 7005, "
      "\"last\": 7005, \"step\": 0}], \"repositions\": [7005], \"result\": \"interrupted\", "
      "\"ended\": null, \"completed_sheets\": null, \"printed\": [{\"position\": 1, "
      "\"first\": 7005, \"last\": 7005, \"step\": 0}]},\n"
      "    {\"run\": \"00ff\", \"series\": \"Facturas\", \"kind\": \"run\", "
      "\"template\": \"=HYPERLINK(\\\"x\\\")\", \"target\": \"-x;y\", "
      "\"user\": \"+ana \xEF\xBF\xBD\", \"station\": \"@caja\\u00091\", "
      "\"time\": \"2026-12-09T20:15:03+01:00\", \"sheets\": 3, \"copies\": 1, "
      "\"increment\": 5, \"planned\": [{\"position\": 1, \"first\": 7000, \"last\": 7010, "
      "\"step\": 5}, {\"position\": 2, \"first\": 50, \"last\": 40, \"step\": -5}], "
      "\"repositions\": [], \"result\": \"cancelled\", \"ended\": \"t\\u0001\", "
      "\"completed_sheets\": 1, \"printed\": [{\"position\": 1, \"first\": 7000, "
      "\"last\": 7000, \"step\": 0}]}\n"
      "  ],\n  \"damagedRecords\": [3]\n}\n");
}

// The numbers "Reponer" takes from a run: the first numerator's printed
// numbers, stepping toward the last, or a reposition's listed ones; no more
// than asked for, telling how many were left out.
TEST(ReprintNumbers, TakesWhatTheRunPrintedUpToTheLimit) {
  const auto Of = Progression::Of;
  const RunKind Run = RunKind::Run, Reposition = RunKind::Reposition;
  const struct {
    const char* name;
    RunKind kind;
    bool ended;
    std::vector<Progression> completed;
    std::size_t limit;
    std::vector<int64_t> numbers;
    int64_t left;
  } cases[] = {
      {"up by one", Run, true, {Of(1, 100, 5, 1)}, 5, {100, 101, 102, 103, 104}, 0},
      {"down by two", Run, true, {Of(1, 50, 5, -2)}, 9, {50, 48, 46, 44, 42}, 0},
      {"one test sheet", RunKind::Test, true, {Progression::Single(1, -5)}, 5, {-5}, 0},
      {"interrupted: its plan", Run, false, {}, 5, {10, 11, 12}, 0},
      {"cancelled before a sheet", Run, true, {}, 5, {}, 0},
      {"cut", Run, true, {Of(1, 1, 500, 1)}, 5, {1, 2, 3, 4, 5}, 495},
      {"cut down by three", Run, true, {Of(1, 1000, 334, -3)}, 2, {1000, 997}, 332},
      {"a full list takes none", Run, true, {Of(1, 100, 5, 1)}, 0, {}, 5},
      {"a reposition cut", Reposition, true, {}, 1, {9}, 1},
      {"a whole reposition", Reposition, false, {}, 5, {9, 4}, 0},
  };
  for (const auto& c : cases) {
    RunRecord run;
    run.kind = c.kind;
    // The plan is wider than what was completed: the end record counts.
    run.planned = {Progression::Of(1, 10, 3, 1), Progression::Of(2, 1, 2, 1)};
    run.listed = {9, 4};
    if (c.ended) run.end = RunEnd{RunEvent::Cancelled, "t", 0, c.completed};
    if (!c.completed.empty()) run.end->completed.push_back(Progression::Single(2, 7));
    int64_t left = -1;
    EXPECT_EQ(ReprintNumbers(run, c.limit, left), c.numbers) << c.name;
    EXPECT_EQ(left, c.left) << c.name;
  }
}

// An export's file always ends in its format's extension, so that it never
// replaces a template, a register or a settings file; an old journal is
// refused.
TEST(RegisterExport, TheFileEndsInTheFormatsExtension) {
  const struct {
    const char* chosen;
    ExportFormat format;
    const char* path;  // "": refused
  } cases[] = {
      {"/d/Diario", ExportFormat::CsvSemicolon, "/d/Diario.csv"},
      {"/d/Diario.CSV", ExportFormat::Json, "/d/Diario.json"},
      {"/d/Diario.json", ExportFormat::CsvComma, "/d/Diario.csv"},
      {"/d/Registro.sqlite", ExportFormat::CsvComma, "/d/Registro.sqlite.csv"},
      {"/d/Facturas.pla", ExportFormat::Json, "/d/Facturas.pla.json"},
      {"/d/Facturas.journal.csv", ExportFormat::Json, "/d/Facturas.journal.json"},
      {"/d/Facturas.journal", ExportFormat::CsvComma, ""},
      {"/d/Facturas.journal.JSON", ExportFormat::CsvSemicolon, ""},
  };
  for (const auto& c : cases) {
    if (*c.path == '\0')
      EXPECT_THROW(ExportFilePath(c.chosen, c.format), ZirvoError) << c.chosen;
    else
      EXPECT_EQ(ExportFilePath(c.chosen, c.format), c.path) << c.chosen;
  }
}

}  // namespace
}  // namespace zirvo
