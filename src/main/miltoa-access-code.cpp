// miltoa-access-code: sets the access code of the cost table editor, for the
// user who runs it or (--system, as root) for the whole office. Reads the new
// code twice without echo and stores only its salted hash.
#include <QCoreApplication>

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "costtable/access_code.h"
#include "base/secret.h"
#include "base/locations.h"

namespace {

const char* const usage =
    "使い方: miltoa-access-code [--system]\n"
    "ミルトアのコスト表の編集画面（属性データ変更）を開くアクセスコードを設定します。\n"
    "新しいコードを画面に表示せずに 2 回読み、そのハッシュだけを保存します。\n"
    "\n"
    "  （引数なし）  このユーザーの設定 $XDG_CONFIG_HOME/miltoa/access-code に保存します。\n"
    "  --system      事務所全体の設定（$XDG_CONFIG_DIRS の最初のフォルダー、ふつうは\n"
    "                /etc/xdg/miltoa/access-code）に保存します（root で実行）。各ユーザーは\n"
    "                初めて起動したときにこれを自分の設定にコピーします。\n"
    "  --help        この説明を表示します。\n";

// The terminal as it was before echo was turned off, put back on every way out.
termios savedTerminal{};
volatile sig_atomic_t echoOff = 0;

void restoreTerminal()
{
    if (echoOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoOff = 0;
    }
}

// Ctrl-C, a kill or a hang-up while the code is typed: the terminal gets its
// echo back, then the signal ends the program as it would have.
void onSignal(int number)
{
    restoreTerminal();
    ::signal(number, SIG_DFL);
    ::raise(number);
}

// One line from standard input, not echoed when it is a terminal.
bool readSecret(const char* prompt, std::string& line)
{
    const bool terminal = ::isatty(STDIN_FILENO);
    if (terminal) {
        // The echo goes before the prompt comes: nothing typed after it shows.
        ::tcgetattr(STDIN_FILENO, &savedTerminal);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        echoOff = 1;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fputs(prompt, stderr);
        std::fflush(stderr);
    }
    const bool ok = bool(std::getline(std::cin, line));
    if (terminal) {
        restoreTerminal();
        std::fputs("\n", stderr);
    }
    return ok;
}

bool printableAscii(const std::string& code)
{
    for (unsigned char c : code)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "miltoa-access-code: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    base::protectProcess();
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(number, onSignal);
    QCoreApplication app(argc, argv);

    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--help")} || arguments == QStringList{QStringLiteral("-h")}) {
        std::fputs(usage, stdout);
        return 0;
    }
    const bool system = arguments == QStringList{QStringLiteral("--system")};
    if (!arguments.isEmpty() && !system) {
        std::fputs(usage, stderr);
        return 2;
    }

    std::string first;
    std::string second;
    const bool given = readSecret("新しいアクセスコード: ", first) && readSecret("もう一度: ", second);
    const bool same = first == second;
    base::wipe(second);
    if (!given)
        return fail(QStringLiteral("コードが入力されませんでした。何も変えていません。"));
    if (!same) {
        base::wipe(first);
        return fail(QStringLiteral("2 回のコードが違います。何も変えていません。"));
    }
    if (first.empty() || !printableAscii(first)) {
        base::wipe(first);
        return fail(QStringLiteral("半角の英字・数字・記号（ASCII）で入力してください。何も変えていません。"));
    }

    const base::Locations places = base::Locations::standard(QProcessEnvironment::systemEnvironment());
    const costtable::AccessCodeSetting setting(
        system ? places.officeFolders.first() + QStringLiteral("/access-code") : places.accessCode());
    QString code = QString::fromStdString(first);
    base::wipe(first);
    const base::Result<void> stored = setting.set(
        code, system ? costtable::AccessCodeSetting::Readers::Everyone : costtable::AccessCodeSetting::Readers::Owner);
    base::wipe(code);
    if (!stored.ok())
        return fail(stored.problem().message);
    std::fprintf(stderr, "miltoa-access-code: 新しいコードを %s に保存しました。\n", qPrintable(setting.path()));
    if (system)
        std::fputs("miltoa-access-code: 自分の設定をすでに持っているユーザーはそのまま使い続けます。"
                   "事務所のコードに戻すには、そのユーザーが ~/.config/miltoa/access-code を削除して"
                   "ミルトアを起動し直します。\n",
                   stderr);
    return 0;
}
