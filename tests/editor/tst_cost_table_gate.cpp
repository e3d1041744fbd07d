// The password dialog and the cost table editor, offscreen, through the
// real file.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "costtable/access_code.h"
#include "editor/cost_table_gate.h"
#include "tests/support/home.h"
#include "ui/app.h"

namespace {

// findChild searches all descendants by objectName. A missing control ends the whole run with
// qFatal, since each later step would use a null pointer.
template <typename T>
T* child(QWidget* window, const QString& name)
{
    auto* widget = window->findChild<T*>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

} // namespace

// Each test works on the real table file under home_, which init() rewrites before every test, so
// edits in one test never reach the next.
class TestEditor : public QObject {
    Q_OBJECT
    support::TestHome home_;
    editor::CostTableGate::Places places_{{5880, 5460}, {2160, 1650}};

    QString tablePath() const { return home_.tablePath(); }
    QByteArray fileBytes() const { return home_.tableBytes(); }
    // QVERIFY here returns only from this helper; the test is marked failed, but the caller goes
    // on.
    void putTable(const QByteArray& bytes) { QVERIFY(home_.putTable(bytes)); }

    // Focus is set first, so that keyClicks arrives as typing in the code box. Command1 is then
    // clicked to submit.
    static void enter(editor::PasswordDialog* dialog, const QString& code)
    {
        QLineEdit* box = dialog->codeBox();
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("Command1")), Qt::LeftButton);
    }

    // Through the password dialog to the editor.
    static editor::CostTableEditor* openEditor(editor::CostTableGate& gate)
    {
        gate.openPasswordDialog();
        // The code accepted with the default setting that initTestCase installs.
        enter(gate.passwordDialog(), QStringLiteral("tomle"));
        // Pending deferred deletions are carried out, so the accepted dialog is gone and
        // gate.passwordDialog() already reads null when the caller checks it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return gate.editor();
    }

private slots:
    void initTestCase()
    {
        ui::setUpApplication(*qApp);
        // The default access code setting is installed once; a test that damages it puts it back.
        QVERIFY(home_.files().accessCode.installDefault().ok());
    }

    // Every test starts from the meeting table on disk.
    void init() { putTable(support::meetingTable()); }

    void wrongCodes_data()
    {
        QTest::addColumn<QString>("code");
        // Only the exact code passes: no case folding and no trimming of blanks.
        QTest::newRow("empty") << "";
        QTest::newRow("upper case") << "TOMLE";
        QTest::newRow("blank before") << " tomle";
        QTest::newRow("blank after") << "tomle ";
    }
    void wrongCodes()
    {
        QFETCH(QString, code);
        editor::CostTableGate gate(places_, home_.files());
        gate.openPasswordDialog();
        editor::PasswordDialog* dialog = gate.passwordDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->geometry(), QRect(392, 364, 278, 147));
        // Two attempts show that after a wrong code the dialog stays the same one and stays
        // usable.
        for (int attempt = 0; attempt < 2; ++attempt) {
            enter(dialog, code);
            auto* message = child<QLabel>(dialog, QStringLiteral("まちがい"));
            QCOMPARE(message->text(), QStringLiteral("パスワードが違います。半角英数で入力して下さい。"));
            QCOMPARE(message->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
            // The box is emptied after each wrong code.
            QCOMPARE(dialog->codeBox()->text(), QString());
            QCOMPARE(gate.passwordDialog(), dialog);
            QVERIFY(!gate.editor());
        }
    }

    void theDialog()
    {
        editor::CostTableGate gate(places_, home_.files());
        gate.openPasswordDialog();
        editor::PasswordDialog* dialog = gate.passwordDialog();
        // Focus moves only once the window is active, so the focus check waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE(QApplication::focusWidget(), dialog->codeBox());
        QCOMPARE(dialog->codeBox()->echoMode(), QLineEdit::Password);
        // The echo character comes from the style hint, which must give '*'.
        QCOMPARE(dialog->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, dialog->codeBox()),
                 int('*'));
        // Input methods are off for the code box.
        QVERIFY(!dialog->codeBox()->testAttribute(Qt::WA_InputMethodEnabled));
        // Enter and Esc press nothing.
        QTest::keyClicks(dialog->codeBox(), "tomle");
        QTest::keyClick(dialog->codeBox(), Qt::Key_Return);
        QTest::keyClick(dialog->codeBox(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QVERIFY(!gate.editor());
        // A second press of the attribute button opens no second dialog.
        gate.openPasswordDialog();
        QCOMPARE(gate.passwordDialog(), dialog);
        // Counting the visible top-level widgets named Form3 would catch a second dialog even if
        // the gate had lost track of it.
        int dialogs = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            dialogs += w->objectName() == QStringLiteral("Form3") && w->isVisible();
        QCOMPARE(dialogs, 1);

        // Cancel discards it: the next one starts empty.
        enter(dialog, QStringLiteral("nope"));
        // Command2 is the cancel button.
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("Command2")), Qt::LeftButton);
        QVERIFY(!gate.passwordDialog());
        gate.openPasswordDialog();
        QVERIFY(child<QLabel>(gate.passwordDialog(), QStringLiteral("まちがい"))->text().isEmpty());
        QVERIFY(gate.passwordDialog()->codeBox()->text().isEmpty());
        // So does its close box.
        gate.passwordDialog()->close();
        QVERIFY(!gate.passwordDialog());
    }

    void theRightCodeOpensTheEditor()
    {
        editor::CostTableGate gate(places_, home_.files());
        editor::CostTableEditor* editor = openEditor(gate);
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QVERIFY(!gate.passwordDialog());
        QCOMPARE(editor->geometry(), QRect(144, 110, 372, 601));
        // Equal minimum and maximum sizes make the window fixed in size.
        QCOMPARE(editor->minimumSize(), editor->maximumSize());
        // The boxes are filled from the meeting table that init() wrote.
        QCOMPARE(editor->titleBox(meter::Grade(9))->text(), QStringLiteral("役員"));
        QCOMPARE(editor->costBox(meter::Grade(9))->text(), QStringLiteral("200"));
        QCOMPARE(editor->titleBox(meter::Grade(1))->text(), QStringLiteral("新入社員"));
        QCOMPARE(editor->costBox(meter::Grade(1))->text(), QStringLiteral("45"));
        // Grade 9's title box belongs to the window, lined up with the others.
        QCOMPARE(editor->titleBox(meter::Grade(9))->parentWidget(), editor);
        QCOMPARE(editor->titleBox(meter::Grade(9))->geometry(), QRect(80, 32, 105, 25));
        // Grade 8's box is mapped into window coordinates, so its x is compared in the same frame
        // as grade 9's.
        QCOMPARE(editor->titleBox(meter::Grade(8))->mapTo(editor, QPoint()).x(), 80);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        QCOMPARE(QApplication::focusWidget(), editor->titleBox(meter::Grade(9)));
        // The tab order is title then cost within a grade, then on to the next lower grade.
        QTest::keyClick(editor->titleBox(meter::Grade(9)), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), editor->costBox(meter::Grade(9)));
        QTest::keyClick(editor->costBox(meter::Grade(9)), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), editor->titleBox(meter::Grade(8)));
    }

    void theRightCodeAgainBringsBackTheSameEditor()
    {
        editor::CostTableGate gate(places_, home_.files());
        editor::CostTableEditor* editor = openEditor(gate);
        editor->titleBox(meter::Grade(5))->setText(QStringLiteral("課長代理"));
        // The file changes while the editor is open; opening again must not read it.
        putTable(QByteArray("\"x\",\"x\",\"x\",\"x\",\"x\",\"x\",\"x\",\"x\",\"x\",1,1,1,1,1,1,1,1,1\r\n"));
        QCOMPARE(openEditor(gate), editor);
        QCOMPARE(editor->titleBox(meter::Grade(5))->text(), QStringLiteral("課長代理")); // not read again
        // Grade 4 still shows 係長 from the meeting table, not the "x" now on disk.
        QCOMPARE(editor->titleBox(meter::Grade(4))->text(), QStringLiteral("係長"));
    }

    void saving_data()
    {
        QTest::addColumn<QStringList>("titles"); // grade 9 first
        QTest::addColumn<QStringList>("costs");
        QTest::addColumn<QByteArray>("bytes");
        // Empty boxes are saved as empty titles and cost 0.
        QTest::newRow("empty table") << QStringList(9, QString()) << QStringList(9, QString())
                                     << QByteArray(
                                            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",0,0,0,0,0,0,0,0,0\r\n");
        // The expected bytes are the exact file the editor must write for these boxes. Costs pass
        // through the editor's own rule and rounding before they are written, and titles keep
        // their commas and leading blanks.
        QTest::newRow("titles and costs as the rule and rounding make them")
            << QStringList{"社長, 兼 CEO", "  部長", "", "", "", "", "", "", ""}
            << QStringList{"9999", "99999", "100000", "-5", "９", "12.5", "13.5", "2147483647", ""}
            << QByteArray::fromHex(
                   "228ed092b72c208c932043454f222c222020959492b7222c22222c22222c22222c22222c22222c2222"
                   "2c22222c393939392c302c3130303030302c302c302c31322c31342c323134373438333634372c300d0a");
    }
    void saving()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, costs);
        QFETCH(QByteArray, bytes);
        editor::CostTableGate gate(places_, home_.files());
        // The spy is attached before the editor opens, so every save is counted.
        QSignalSpy saved(&gate, &editor::CostTableGate::saved);
        editor::CostTableEditor* editor = openEditor(gate);
        for (int i = 0; i < 9; ++i) {
            editor->titleBox(meter::Grade(9 - i))->setText(titles[i]);
            editor->costBox(meter::Grade(9 - i))->setText(costs[i]);
        }
        // OKcom saves; on success the editor closes and the gate lets go of it.
        QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("OKcom")), Qt::LeftButton);
        QCOMPARE(fileBytes(), bytes);
        QVERIFY(!gate.editor());
        QCOMPARE(saved.count(), 1);
        // saved carries the saved table as its first argument; two titles are checked as a sample.
        const auto table = saved.first().first().value<meter::CostTable>();
        QCOMPARE(QString::fromStdU16String(table.title(meter::Grade(9))), titles[0]);
        QCOMPARE(QString::fromStdU16String(table.title(meter::Grade(8))), titles[1]);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("grade");
        QTest::addColumn<bool>("title");
        QTest::addColumn<QString>("text");
        // When title is false, the row's text goes into that grade's cost box.
        QTest::newRow("a cost that is no number") << 7 << false << "1a";
        QTest::newRow("a cost beyond 32 bits") << 3 << false << "3000000000";
        QTest::newRow("a title with a double quote") << 5 << true << "課長\"補佐\"";
        QTest::newRow("a title code page 932 cannot hold") << 2 << true << QString::fromUtf8("一般😀");
        QTest::newRow("a title with a control character") << 4 << true << QStringLiteral("係長\x1b[0m");
    }
    void refusals()
    {
        QFETCH(int, grade);
        QFETCH(bool, title);
        QFETCH(QString, text);
        editor::CostTableGate gate(places_, home_.files());
        QSignalSpy saved(&gate, &editor::CostTableGate::saved);
        editor::CostTableEditor* editor = openEditor(gate);
        // A second edit, in grade 9's title, that must survive the refusal along with the bad box.
        editor->titleBox(meter::Grade(9))->setText(QStringLiteral("社長"));
        QLineEdit* box = title ? editor->titleBox(meter::Grade(grade)) : editor->costBox(meter::Grade(grade));
        box->setText(text);
        QVERIFY(!editor->save());
        // A refused save writes nothing and leaves the editor open with its edits.
        QCOMPARE(fileBytes(), support::meetingTable());
        QCOMPARE(gate.editor(), editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->titleBox(meter::Grade(9))->text(), QStringLiteral("社長")); // the edits are kept
        QCOMPARE(box->text(), text);
        // The problem text names the grade of the refused box.
        QVERIFY2(editor->problem().contains(QStringLiteral("Grade %1").arg(grade)), qPrintable(editor->problem()));
        QCOMPARE(saved.count(), 0);
        // Mended, it saves.
        box->setText(title ? QStringLiteral("課長") : QStringLiteral("10"));
        QVERIFY(editor->save());
    }

    void aTitleTooLongIsRefusedNeverCut()
    {
        // A hand-made (or the office's) table with a title longer than the
        // editor's boxes take: shown whole, and Ｏ　Ｋ says which one.
        const QByteArray longTitle(300, 'x');
        // Grade 6 is the fourth item, so its title is 300 x's, more than the 255 that a title
        // box's maxLength allows.
        const QByteArray table = "\"a\",\"b\",\"c\","
                                 "\""
                                 + longTitle
                                 + "\",\"e\",\"f\",\"g\",\"h\",\"i\","
                                   "9,8,7,6,5,4,3,2,1\r\n";
        putTable(table);
        editor::CostTableGate gate(places_, home_.files());
        editor::CostTableEditor* editor = openEditor(gate);
        QLineEdit* box = editor->titleBox(meter::Grade(6));
        QCOMPARE(box->text(), QString::fromLatin1(longTitle));
        // An edit elsewhere, so the refusal comes from grade 6's title alone.
        editor->costBox(meter::Grade(1))->setText(QStringLiteral("10"));
        QVERIFY(!editor->save());
        QCOMPARE(fileBytes(), table);
        QVERIFY2(editor->problem().contains(QStringLiteral("Grade 6")), qPrintable(editor->problem()));
        QCOMPARE(box->text(), QString::fromLatin1(longTitle));
        // Shortened by the user, it saves.
        box->setText(QString(editor::CostTableEditor::maxTitleLength, u'x'));
        QVERIFY(editor->save());
        // The saved title has exactly maxTitleLength UTF-16 code units, so nothing was cut
        // further.
        QCOMPARE(home_.files().costTable.read().value().title(meter::Grade(6)).size(),
                 std::size_t(editor::CostTableEditor::maxTitleLength));
    }

    void aNewTableIsItsOwnersAloneWhateverTheUmask_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("mode"); // of the table there, and after the save
        // If the file was deleted, the save makes a new one, which must be 0600 even with umask 0.
        // If it still exists, it keeps its 0640.
        QTest::newRow("deleted while the editor was open") << true << 0600;
        QTest::newRow("replaced, its mode kept") << false << 0640;
    }
    void aNewTableIsItsOwnersAloneWhateverTheUmask()
    {
#ifdef Q_OS_WIN
        QSKIP("POSIX modes");
#else
        QFETCH(bool, deleted);
        QFETCH(int, mode);
        // 0640 is set before the editor opens.
        QFile::setPermissions(tablePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        editor::CostTableGate gate(places_, home_.files());
        editor::CostTableEditor* editor = openEditor(gate);
        if (deleted)
            QVERIFY(QFile::remove(tablePath()));
        // With umask 0, a new file would get every permission bit its creator asks for, so the
        // owner-only mode has to come from the save itself.
        const mode_t was = ::umask(0);
        const bool saved = editor->save();
        ::umask(was);
        QVERIFY2(saved, qPrintable(editor->problem()));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(tablePath()).constData(), &info), 0);
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
        QCOMPARE(int(info.st_mode & 07777), mode);
#endif
    }

    void aFailedWriteKeepsTheEditorOpen()
    {
        editor::CostTableGate gate(places_, home_.files());
        editor::CostTableEditor* editor = openEditor(gate);
        // The folder of the file is a file now: nothing can be written there.
        const QString folder = QFileInfo(tablePath()).path();
        // The folder is moved aside and a plain file is made under its name.
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".aside")));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        editor->titleBox(meter::Grade(1))->setText(QStringLiteral("新人"));
        const bool written = editor->save();
        // Cleanup comes before the checks, so that even if a check fails the real folder is back
        // for later tests.
        QVERIFY(blocker.remove());
        QVERIFY(QDir().rename(folder + QStringLiteral(".aside"), folder));
        QVERIFY(!written);
        QVERIFY(editor->isVisible());
        QVERIFY(!editor->problem().isEmpty());
        QCOMPARE(editor->titleBox(meter::Grade(1))->text(), QStringLiteral("新人"));
        // The meeting table, moved aside with its folder, comes back unchanged.
        QCOMPARE(fileBytes(), support::meetingTable());
    }

    void cancelAndTheCloseBoxWriteNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("キャンセル") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndTheCloseBoxWriteNothing()
    {
        QFETCH(bool, closeBox);
        editor::CostTableGate gate(places_, home_.files());
        QSignalSpy saved(&gate, &editor::CostTableGate::saved);
        editor::CostTableEditor* editor = openEditor(gate);
        // Grade 3 is edited first, so there is something that could be written.
        editor->titleBox(meter::Grade(3))->setText(QStringLiteral("班長"));
        editor->costBox(meter::Grade(3))->setText(QStringLiteral("1"));
        if (closeBox)
            editor->close();
        else
            QTest::mouseClick(child<QPushButton>(editor, QStringLiteral("cancom")), Qt::LeftButton);
        QVERIFY(!gate.editor());
        QCOMPARE(fileBytes(), support::meetingTable());
        QCOMPARE(saved.count(), 0);
    }

    void theBoxesTakeWhatTheFileCanHold()
    {
        editor::CostTableGate gate(places_, home_.files());
        editor::CostTableEditor* editor = openEditor(gate);
        // Pasting eight million characters leaves what a title can be.
        editor->titleBox(meter::Grade(5))->setText(QString(8'000'000, QChar(u'長')));
        // The text is cut to the box's maximum length.
        QCOMPARE(editor->titleBox(meter::Grade(5))->text().size(), editor::CostTableEditor::maxTitleLength);
        editor->costBox(meter::Grade(5))->setText(QString(100, QChar(u'1')));
        QCOMPARE(editor->costBox(meter::Grade(5))->text().size(), editor::CostTableEditor::maxCostLength);
        // Every grade's boxes are checked: 255 for titles and 32 for costs.
        for (meter::Grade grade : meter::Grade::ascending()) {
            QCOMPARE(editor->titleBox(grade)->maxLength(), 255);
            QCOMPARE(editor->costBox(grade)->maxLength(), 32);
        }
    }

    void aSaveByTheOtherEditorIsNotUndoneWithoutAWord()
    {
        // This program's editor is open; the other program saves its table.
        editor::CostTableGate gate(places_, home_.files());
        QSignalSpy saved(&gate, &editor::CostTableGate::saved);
        editor::CostTableEditor* editor = openEditor(gate);
        editor->titleBox(meter::Grade(9))->setText(QStringLiteral("社長"));
        // The other program is played by reading the file, changing one cost and writing it back
        // through CostTableFile, not through the editor.
        meter::CostTable other = home_.files().costTable.read().value();
        other.cost(meter::Grade(1)) = 60;
        QVERIFY(home_.files().costTable.write(other).ok());
        const QByteArray othersSave = fileBytes();

        // Ｏ　Ｋ writes nothing and says why; the editor keeps the edits.
        QVERIFY(!editor->save());
        QCOMPARE(fileBytes(), othersSave);
        QVERIFY2(editor->problem().contains(QStringLiteral("ほかで変更されました")), qPrintable(editor->problem()));
        QCOMPARE(editor->titleBox(meter::Grade(9))->text(), QStringLiteral("社長"));
        QCOMPARE(saved.count(), 0);

        // Changed once more: the same refusal.
        other.cost(meter::Grade(1)) = 70;
        QVERIFY(home_.files().costTable.write(other).ok());
        QVERIFY(!editor->save());
        QCOMPARE(home_.files().costTable.read().value().cost(meter::Grade(1)), 70);

        // The next press saves over the version seen.
        QVERIFY(editor->save());
        // That save writes the editor's grade 9 title over the other program's version.
        QCOMPARE(home_.files().costTable.read().value().title(meter::Grade(9)), std::u16string(u"社長"));
        QCOMPARE(saved.count(), 1);
    }

    void typedCodesLeaveNoUndoHistory()
    {
        editor::CostTableGate gate(places_, home_.files());
        gate.openPasswordDialog();
        editor::PasswordDialog* dialog = gate.passwordDialog();
        enter(dialog, QStringLiteral("guess"));
        QCOMPARE(dialog->codeBox()->text(), QString());
        // The wrong code is cleared in a way that leaves nothing to undo or redo, so it cannot be
        // brought back.
        QVERIFY(!dialog->codeBox()->isUndoAvailable());
        QVERIFY(!dialog->codeBox()->isRedoAvailable());
    }

    void anUnreadableSettingIsSaidToBeUnreadable()
    {
        // A truncated setting: not "wrong code" forever, but what is wrong and where.
        QFile setting(home_.accessCodePath());
        QVERIFY(setting.open(QIODevice::WriteOnly | QIODevice::Truncate));
        setting.write("$argon2id$v=19$m=65536,t=2,p=1$6VcfdpAsINzVN6Z3TW/eng$pLukvQ\n");
        setting.close();
        // The guard removes the damaged setting and installs the default again, even if a check
        // fails, so later tests still have the right code.
        auto restore = qScopeGuard([&] {
            QFile::remove(home_.accessCodePath());
            QVERIFY(home_.files().accessCode.installDefault().ok());
        });
        editor::CostTableGate gate(places_, home_.files());
        // fileProblem carries a message that must name the setting's path.
        QSignalSpy told(&gate, &editor::CostTableGate::fileProblem);
        gate.openPasswordDialog();
        enter(gate.passwordDialog(), QStringLiteral("tomle"));
        QVERIFY(!gate.editor());
        auto* message = child<QLabel>(gate.passwordDialog(), QStringLiteral("まちがい"));
        // The dialog says that the setting cannot be read, not that the code is wrong.
        QCOMPARE(message->text(), QStringLiteral("アクセスコードの設定を読み込めません。"));
        QCOMPARE(told.count(), 1);
        QVERIFY(told.first().first().toString().contains(home_.accessCodePath()));
    }

    void aBadFileOpensAnEmptyEditorThatCanReplaceIt()
    {
        // Two items, far too few for a table.
        putTable(QByteArray("\"a\",1\r\n"));
        editor::CostTableGate gate(places_, home_.files());
        editor::CostTableEditor* editor = openEditor(gate);
        // The editor opens all the same, with the read problem naming the file.
        QVERIFY(editor->problem().contains(tablePath()));
        QCOMPARE(editor->titleBox(meter::Grade(9))->text(), QString());
        // Titles show empty and costs show 0.
        QCOMPARE(editor->costBox(meter::Grade(9))->text(), QStringLiteral("0"));
        QCOMPARE(fileBytes(), QByteArray("\"a\",1\r\n")); // untouched until Ｏ　Ｋ
        QVERIFY(editor->save());
        // Saving replaces the bad file with the empty table.
        QCOMPARE(fileBytes(), QByteArray("\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",0,0,0,0,0,0,0,0,0\r\n"));
    }
};

// QTEST_MAIN gives a full QApplication, which the widgets need.
QTEST_MAIN(TestEditor)
#include "tst_cost_table_gate.moc"
