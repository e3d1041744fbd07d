// miltoa-access-code: sets the access code of the cost table editor for the
// user who runs it. Reads the new code twice without echo; stores only its
// salted hash in $XDG_CONFIG_HOME/miltoa/access-code.
#include <QCoreApplication>

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "costtable/access_code.h"

namespace {

// One line from standard input, not echoed when it is a terminal.
bool readSecret(const char* prompt, std::string& line)
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool ok = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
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

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const char* usage = "usage: miltoa-access-code\n"
                        "Sets the access code of Miltoa's cost table editor (属性データ変更) for this user:\n"
                        "reads the new code twice without showing it and stores only its hash.\n";
    if (argc == 2 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 1) {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string first;
    std::string second;
    if (!readSecret("新しいアクセスコード: ", first) || !readSecret("もう一度: ", second)) {
        std::fprintf(stderr, "miltoa-access-code: no code was given; nothing changed\n");
        return 1;
    }
    if (first != second) {
        std::fprintf(stderr, "miltoa-access-code: the two codes differ; nothing changed\n");
        return 1;
    }
    if (first.empty() || !printableAscii(first)) {
        std::fprintf(stderr, "miltoa-access-code: use half-width letters, digits and signs (ASCII); nothing changed\n");
        return 1;
    }
    const costtable::AccessCodeSetting setting(costtable::AccessCodeSetting::standardPath());
    const costtable::Result<void> stored = setting.set(QString::fromStdString(first));
    if (!stored.ok()) {
        std::fprintf(stderr, "miltoa-access-code: %s\n", qPrintable(stored.problem().message));
        return 1;
    }
    std::fprintf(stderr, "miltoa-access-code: the new code is stored in %s\n", qPrintable(setting.path()));
    return 0;
}
