/*
 * Runs the access-code setter. It parses at most one argument, chooses the user's or the office's
 * setting, and checks that the target can take a file before any prompt. It then reads the code
 * twice through the streams' secret reader, validates it and stores its hash with
 * AccessCodeSetting::set. Each refusal after parsing wipes the typed buffers still holding the
 * code and exits 1. An unknown argument exits 2 with the usage on err.
 */
#include "costtable/access_code_program.h"

#include <QDir>

#include "base/secret.h"
#include "costtable/access_code.h"

namespace costtable {

namespace {

// Fills the help text with the paths and the administrator wording from base::placeNames(). The
// two minimum lengths come from AccessCodeSetting::minimumLength, so the text states the same 4
// and 8 that the checks below enforce.
QByteArray usage()
{
    const base::PlaceNames& places = base::placeNames();
    return QStringLiteral("使い方: miltoa-access-code [--system]\n"
                          "ミルトアのコスト表の編集画面（属性データ変更）を開くアクセスコードを設定します。\n"
                          "新しいコードを画面に表示せずに 2 回読み、そのハッシュだけを保存します。\n"
                          "\n"
                          "  （引数なし）  このユーザーの設定 %1 に保存します。\n"
                          "  --system      事務所全体の設定（%2）に保存します（%3実行）。各ユーザーは\n"
                          "                初めて起動したときにこれを自分の設定にコピーします。\n"
                          "  --help        この説明を表示します。\n"
                          "  --version     版を表示します。\n"
                          "\n"
                          "コードは半角の英字・数字・記号で、このユーザーのものは %4 文字以上、事務所のものは\n"
                          "%5 文字以上です（事務所の設定は全員が読めるため）。\n")
        .arg(places.accessCode, places.officeAccessCode, places.administrator)
        .arg(AccessCodeSetting::minimumLength(AccessCodeSetting::Readers::Owner))
        .arg(AccessCodeSetting::minimumLength(AccessCodeSetting::Readers::Everyone))
        .toUtf8();
}

// Accepts only bytes 0x20–0x7E. A space passes, but a tab, a line end or any byte of a multibyte
// UTF-8 character (0x80 and above) rejects the whole code; "abc\t" fails, for example.
bool printableAscii(const std::string& code)
{
    for (unsigned char c : code)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

} // namespace

int accessCodeProgram(const QStringList& arguments, const base::Locations& places, const char* version,
                      const AccessCodeStreams& streams)
{
    // Every refusal after argument parsing goes through here, printing the reason with the
    // program's prefix and giving exit status 1.
    auto fail = [&streams](const QString& message) {
        std::fprintf(streams.err, "miltoa-access-code: %s\n", message.toUtf8().constData());
        return 1;
    };

    // Arguments are compared as whole lists, so "--help --system" matches none of these cases and
    // ends in the usage on err with status 2.
    if (arguments == QStringList{QStringLiteral("--help")} || arguments == QStringList{QStringLiteral("-h")}) {
        std::fputs(usage().constData(), streams.out);
        return 0;
    }
    if (arguments == QStringList{QStringLiteral("--version")}) {
        std::fprintf(streams.out, "miltoa-access-code %s\n", version);
        return 0;
    }
    const bool system = arguments == QStringList{QStringLiteral("--system")};
    if (!arguments.isEmpty() && !system) {
        std::fputs(usage().constData(), streams.err);
        return 2;
    }

    // Where the code goes, and whether it can go there, before anyone types it.
    const AccessCodeSetting setting(system ? places.officeFolders.first() + QStringLiteral("/access-code")
                                           : places.accessCode());
    const AccessCodeSetting::Readers readers = system ? AccessCodeSetting::Readers::Everyone
                                                      : AccessCodeSetting::Readers::Owner;
    // A failed check ends the program before anyone types a code. Under --system the hint to run
    // as the administrator is added except when the problem's kind is Untrusted.
    if (const base::Result<void> target = setting.checkTarget(readers); !target.ok())
        return fail(target.problem().message
                    + (system && target.problem().kind != base::ErrorKind::Untrusted
                           ? QStringLiteral("--system は%1実行してください。").arg(base::placeNames().administrator)
                           : QString()));

    std::string first;
    std::string second;
    // The second prompt runs only when the first gave a line; given is false if the input ends at
    // either prompt.
    const bool given = streams.readSecretLine("新しいアクセスコード: ", first)
                       && streams.readSecretLine("もう一度: ", second);
    // The comparison is made before second is wiped, and second is wiped on every path right
    // after.
    const bool same = first == second;
    base::wipe(second);
    if (!given)
        return fail(QStringLiteral("コードが入力されませんでした。何も変えていません。"));
    if (!same) {
        base::wipe(first);
        return fail(QStringLiteral("2 回のコードが違います。何も変えていません。"));
    }
    // An empty line on both prompts passes the equality check, so it is caught here.
    if (first.empty() || !printableAscii(first)) {
        base::wipe(first);
        return fail(QStringLiteral("半角の英字・数字・記号（ASCII）で入力してください。何も変えていません。"));
    }
    const int shortest = AccessCodeSetting::minimumLength(readers);
    // For example, "abc1234" (7 characters) is refused under --system, where 8 is the minimum, but
    // accepted for the user's own setting, where 4 is.
    if (first.size() < std::size_t(shortest)) {
        base::wipe(first);
        return fail(system ? QStringLiteral("事務所のコードは %1 文字以上にしてください。事務所の設定はどのユーザーも"
                                            "読めるため、短いコードは試し続ければ見つかります。何も変えていません。")
                                 .arg(shortest)
                           : QStringLiteral("コードは %1 文字以上にしてください。何も変えていません。").arg(shortest));
    }

    // set() takes a QString, so a second copy of the code exists briefly; both copies are wiped
    // before the result is examined.
    QString code = QString::fromStdString(first);
    base::wipe(first);
    const base::Result<void> stored = setting.set(code, readers);
    base::wipe(code);
    if (!stored.ok())
        return fail(stored.problem().message);
    std::fprintf(streams.err, "miltoa-access-code: 新しいコードを %s に保存しました。\n",
                 QDir::toNativeSeparators(setting.path()).toUtf8().constData());
    // Users who already have a setting of their own keep it, so the note tells them how to go back
    // to the office's code.
    if (system)
        std::fputs(QStringLiteral("miltoa-access-code: 自分の設定をすでに持っているユーザーはそのまま使い続けます。"
                                  "事務所のコードに戻すには、そのユーザーが %1 を削除して"
                                  "ミルトアを起動し直します。\n")
                       .arg(base::placeNames().accessCodeAtHome)
                       .toUtf8()
                       .constData(),
                   streams.err);
    return 0;
}

} // namespace costtable
