// miltoa-access-code's flows in-process: its arguments, the code typed twice
// and what it checks, the user's and the office's setting, and what it says
// on each stream.
#include <QtTest>

#include <cstdio>

#include "base/first_copy.h"
#include "costtable/access_code.h"
#include "costtable/access_code_program.h"
#include "tests/support/captured_stream.h"

using namespace Qt::StringLiterals;
using costtable::AccessCheck;
using costtable::AccessCodeSetting;

namespace {

struct Ran {
    int status = -1;
    QString out;
    QString err;
    QStringList prompts; // each read of a line, by its prompt
};

// The program on these arguments, with lines as what is typed.
Ran run(const QStringList& arguments, const base::Locations& places, QStringList lines = {})
{
    support::CapturedStream out;
    support::CapturedStream err;
    Ran ran;
    // The reader records each prompt before it looks at the input, so a read that finds no line
    // left still shows in prompts. Returning false is how the program sees the input end. Lines
    // are taken front first, so {"abcd", "abce"} gives "abcd" to the first prompt and "abce" to
    // the second.
    auto read = [&](const char* prompt, std::string& line) {
        ran.prompts << QString::fromUtf8(prompt);
        if (lines.isEmpty())
            return false;
        line = lines.takeFirst().toStdString();
        return true;
    };
    // The version string passed here is what --version prints, as helpAndVersion checks. The
    // reader and the two captured files go in as one group, in that order.
    ran.status = costtable::accessCodeProgram(arguments, places, "9.8.7", {read, out.file(), err.file()});
    // Both streams are read only after the program has returned, so the comparisons see everything
    // it wrote.
    ran.out = QString::fromUtf8(out.written());
    ran.err = QString::fromUtf8(err.written());
    return ran;
}

// The prompts in order, first for the new code and then for the same code again; any run that
// reads both lines shows exactly this list.
const QStringList bothPrompts{u"新しいアクセスコード: "_s, u"もう一度: "_s};

} // namespace

class TestAccessCodeProgram : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;

    // Each test's folders sit inside its own temporary directory, and the office folders are a
    // list of two. The tests use only the first of them.
    base::Locations places() const
    {
        return {dir_->filePath(u"data/miltoa"_s),
                dir_->filePath(u"config/miltoa"_s),
                {dir_->filePath(u"etc-xdg/miltoa"_s), dir_->filePath(u"etc-second/miltoa"_s)}};
    }
    // The office setting is the file access-code in the first office folder, and the user's comes
    // from places().accessCode(). A test can therefore preset or inspect the same file the program
    // works on for each flag.
    AccessCodeSetting settingFor(bool system) const
    {
        return AccessCodeSetting(system ? places().officeFolders.first() + u"/access-code"_s : places().accessCode());
    }
    // A preset previous code gets the readers its kind has: everyone for the office's, only the
    // owner for the user's.
    static AccessCodeSetting::Readers readersFor(bool system)
    {
        return system ? AccessCodeSetting::Readers::Everyone : AccessCodeSetting::Readers::Owner;
    }

private slots:
    void init()
    {
        // A fresh temporary directory before each test function, and before each data row, keeps
        // one case's settings from being seen by the next. The old directory is removed when the
        // pointer is replaced.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void helpAndVersion()
    {
        const Ran help = run({u"--help"_s}, places());
        QCOMPARE(help.status, 0);
        QVERIFY2(help.out.startsWith(u"使い方: miltoa-access-code [--system]\n"_s), qPrintable(help.out));
        // The places and the shortest codes, as this platform and the setting have them.
        QVERIFY(help.out.contains(u"このユーザーの設定 $XDG_CONFIG_HOME/miltoa/access-code に保存します。"_s));
        QVERIFY(help.out.contains(u"（root で実行）"_s));
        QVERIFY(help.out.endsWith(
            u"このユーザーのものは 4 文字以上、事務所のものは\n8 文字以上です（事務所の設定は全員が読めるため）。\n"_s));
        QCOMPARE(help.err, QString());
        QCOMPARE(help.prompts, QStringList());

        // -h must print exactly the same text as --help.
        const Ran shortHelp = run({u"-h"_s}, places());
        QCOMPARE(shortHelp.status, 0);
        QCOMPARE(shortHelp.out, help.out);

        const Ran version = run({u"--version"_s}, places());
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out, u"miltoa-access-code 9.8.7\n"_s);
        QCOMPARE(version.err, QString());
        // None of the three runs may create the user's config folder.
        QVERIFY(!base::somethingAt(places().configFolder));
    }

    // Each row is something the program must refuse: an unknown flag, a flag without its dashes,
    // an empty string, a repeated flag, or --help or --version alongside anything else.
    void anArgumentItDoesNotTakeGivesTheUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown") << QStringList{u"--user"_s};
        QTest::newRow("without its dashes") << QStringList{u"system"_s};
        QTest::newRow("empty") << QStringList{QString()};
        QTest::newRow("twice") << QStringList{u"--system"_s, u"--system"_s};
        QTest::newRow("help and another") << QStringList{u"--help"_s, u"--system"_s};
        QTest::newRow("version and another") << QStringList{u"--version"_s, u"--help"_s};
    }

    void anArgumentItDoesNotTakeGivesTheUsage()
    {
        QFETCH(QStringList, arguments);
        // Valid office-length codes wait as input, so a run that got past the arguments could read
        // and save them; the empty prompts and the absent folders show it did not.
        const Ran ran = run(arguments, places(), {u"abcdefgh"_s, u"abcdefgh"_s});
        // Status 2 is for bad arguments, apart from the 1 given for a refused code or place.
        QCOMPARE(ran.status, 2);
        QCOMPARE(ran.out, QString());
        // The usage goes to standard error here, and it must match the text --help prints on
        // standard output.
        QCOMPARE(ran.err, run({u"--help"_s}, places()).out);
        QCOMPARE(ran.prompts, QStringList()); // nothing read
        QVERIFY(!base::somethingAt(places().configFolder));
        QVERIFY(!base::somethingAt(places().officeFolders.first()));
    }

    // Each row presets an optional previous code, types some lines, and gives the exit status, the
    // prompts expected and the single message on standard error. A %1 in that message becomes the
    // setting's path before comparing.
    void theCodeTyped_data()
    {
        QTest::addColumn<bool>("system");
        QTest::addColumn<QString>("previous"); // the code set before, or none
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QString>("said"); // on standard error, after "miltoa-access-code: "; %1 the setting's path

        const QString saved = u"新しいコードを %1 に保存しました。\n"_s;
        // Saving the office's code adds a second line, again prefixed with the program's name,
        // saying that users who already have their own setting keep using it.
        const QString officeSaved =
            saved
            + u"miltoa-access-code: 自分の設定をすでに持っているユーザーはそのまま使い続けます。"
              "事務所のコードに戻すには、そのユーザーが ~/.config/miltoa/access-code を削除して"
              "ミルトアを起動し直します。\n"_s;
        const QString notAscii = u"半角の英字・数字・記号（ASCII）で入力してください。何も変えていません。\n"_s;
        const QString shortForTheOffice =
            u"事務所のコードは 8 文字以上にしてください。事務所の設定はどのユーザーも読めるため、"
            "短いコードは試し続ければ見つかります。何も変えていません。\n"_s;

        // The user's shortest code is 4 characters and the office's is 8. "abcd" saves as the
        // user's but is refused for the office, and the 7-character "abcdefg" is refused for the
        // office too.
        QTest::newRow("the user's, first")
            << false << QString() << QStringList{u"abcd"_s, u"abcd"_s} << 0 << bothPrompts << saved;
        QTest::newRow("the user's, replaced")
            << false << u"old-code"_s << QStringList{u"N3w code!~"_s, u"N3w code!~"_s} << 0 << bothPrompts << saved;
        QTest::newRow("the office's, first")
            << true << QString() << QStringList{u"abcdefgh"_s, u"abcdefgh"_s} << 0 << bothPrompts << officeSaved;
        QTest::newRow("the office's, replaced")
            << true << u"old-office-code"_s << QStringList{u"new-office"_s, u"new-office"_s} << 0 << bothPrompts
            << officeSaved;
        QTest::newRow("typed differently") << false << u"old-code"_s << QStringList{u"abcd"_s, u"abce"_s} << 1
                                           << bothPrompts << u"2 回のコードが違います。何も変えていません。\n"_s;
        // Codes are compared with case kept, so "abcdefgh" and "ABCDEFGH" do not match.
        QTest::newRow("differs in case") << true << u"old-office-code"_s << QStringList{u"abcdefgh"_s, u"ABCDEFGH"_s}
                                         << 1 << bothPrompts << u"2 回のコードが違います。何も変えていません。\n"_s;
        const QString none = u"コードが入力されませんでした。何も変えていません。\n"_s;
        // With no line at all the program stops after the first prompt. With one line it asks
        // again and then stops. Both cases end with the same message.
        QTest::newRow("the input ends at once")
            << false << u"old-code"_s << QStringList{} << 1 << QStringList{bothPrompts.first()} << none;
        QTest::newRow("the input ends after one")
            << false << u"old-code"_s << QStringList{u"abcd"_s} << 1 << bothPrompts << none;
        // An empty code gets the not-ASCII message rather than the too-short one.
        QTest::newRow("empty") << false << u"old-code"_s << QStringList{QString(), QString()} << 1 << bothPrompts
                               << notAscii;
        QTest::newRow("not ASCII") << false << u"old-code"_s << QStringList{u"あいうえお"_s, u"あいうえお"_s} << 1
                                   << bothPrompts << notAscii;
        // A tab and a delete are refused with the same message as non-ASCII text.
        QTest::newRow("a tab") << false << u"old-code"_s << QStringList{u"ab\tcd"_s, u"ab\tcd"_s} << 1 << bothPrompts
                               << notAscii;
        QTest::newRow("a delete") << true << u"old-office-code"_s << QStringList{u"abcdefgh\x7f"_s, u"abcdefgh\x7f"_s}
                                  << 1 << bothPrompts << notAscii;
        QTest::newRow("the user's, too short")
            << false << u"old-code"_s << QStringList{u"abc"_s, u"abc"_s} << 1 << bothPrompts
            << u"コードは 4 文字以上にしてください。何も変えていません。\n"_s;
        QTest::newRow("the office's, too short")
            << true << u"old-office-code"_s << QStringList{u"abcdefg"_s, u"abcdefg"_s} << 1 << bothPrompts
            << shortForTheOffice;
        QTest::newRow("the office's, a user's length")
            << true << QString() << QStringList{u"abcd"_s, u"abcd"_s} << 1 << bothPrompts << shortForTheOffice;
    }

    void theCodeTyped()
    {
        QFETCH(bool, system);
        QFETCH(QString, previous);
        QFETCH(QStringList, typed);
        QFETCH(int, status);
        QFETCH(QStringList, prompts);
        QFETCH(QString, said);
        const AccessCodeSetting setting = settingFor(system);
        // The previous code is written directly through the setting, not by the program; an empty
        // string means there is none.
        if (!previous.isEmpty())
            QVERIFY(setting.set(previous, readersFor(system)).ok());

        // --system selects the office setting, and no argument selects the user's.
        const Ran ran = run(system ? QStringList{u"--system"_s} : QStringList{}, places(), typed);
        QCOMPARE(ran.status, status);
        // Every message goes to standard error; standard output stays empty on all these paths.
        QCOMPARE(ran.out, QString());
        QCOMPARE(ran.err, u"miltoa-access-code: "_s + (said.contains(u"%1"_s) ? said.arg(setting.path()) : said));
        QCOMPARE(ran.prompts, prompts);

        // On success the typed code checks Right and any old code checks Wrong. On failure there
        // is either still no file, or the old code still checks Right, so nothing changed.
        if (status == 0) {
            QCOMPARE(setting.check(typed.first()).value(), AccessCheck::Right);
            if (!previous.isEmpty())
                QCOMPARE(setting.check(previous).value(), AccessCheck::Wrong);
        } else if (previous.isEmpty()) {
            QVERIFY(!base::somethingAt(setting.path()));
        } else {
            QCOMPARE(setting.check(previous).value(), AccessCheck::Right);
        }
        // The other setting is never touched.
        QVERIFY(!base::somethingAt(settingFor(!system).path()));
    }

    // Each row blocks the setting's place before the run. Only the row where a file blocks the
    // office folder expects the hint about running as root.
    void aPlaceItCannotTakeIsToldBeforeTheCodeIsTyped_data()
    {
        QTest::addColumn<bool>("system");
        QTest::addColumn<QString>(
            "blocked"); // "file": a file where its folder would be; "link": a link where it would be
        QTest::addColumn<bool>("askedForTheAdministrator");

        QTest::newRow("the user's folder is a file") << false << u"file"_s << false;
        QTest::newRow("the office's folder is a file") << true << u"file"_s << true;
        QTest::newRow("a link as the office's setting") << true << u"link"_s << false;
    }

    void aPlaceItCannotTakeIsToldBeforeTheCodeIsTyped()
    {
        QFETCH(bool, system);
        QFETCH(QString, blocked);
        QFETCH(bool, askedForTheAdministrator);
        const QString folder = system ? places().officeFolders.first() : places().configFolder;
        if (blocked == u"file"_s) {
            // For "file", only the parent is created and the folder's own path becomes a four-byte
            // file, so the setting's folder cannot be made there.
            QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("keep") == 4);
        } else {
            QVERIFY(QDir().mkpath(folder));
            // The link points at a path that does not exist. The final check that nothing appears
            // there shows the program did not write through the link.
            QVERIFY(QFile::link(dir_->filePath(u"elsewhere"_s), folder + u"/access-code"_s));
        }

        // Valid codes wait as input, but the empty prompts show the place is checked before
        // anything is read.
        const Ran ran = run(system ? QStringList{u"--system"_s} : QStringList{}, places(),
                            {u"abcdefgh"_s, u"abcdefgh"_s});
        QCOMPARE(ran.status, 1);
        QCOMPARE(ran.out, QString());
        QCOMPARE(ran.prompts, QStringList());
        QVERIFY2(ran.err.startsWith(u"miltoa-access-code: 「%1/access-code」"_s.arg(folder)), qPrintable(ran.err));
        // The message is exactly one line.
        QVERIFY2(ran.err.endsWith(u"\n"_s) && ran.err.count(u'\n') == 1, qPrintable(ran.err));
        QCOMPARE(ran.err.endsWith(u"--system はroot で実行してください。\n"_s), askedForTheAdministrator);
        // A link is left in place, and a blocking file is not turned into a link.
        QCOMPARE(QFileInfo(folder + u"/access-code"_s).isSymLink(), blocked == u"link"_s);
        QVERIFY(!base::somethingAt(dir_->filePath(u"elsewhere"_s)));
    }
};

QTEST_GUILESS_MAIN(TestAccessCodeProgram)
#include "tst_access_code_program.moc"
