// miltoa-access-code: sets the access code of the cost table editor, for the
// user who runs it or (--system, as root) for the whole office
// (costtable/access_code_program.h does the work).
#include <QCoreApplication>

#include <cstdio>

#include "base/console.h"
#include "base/locations.h"
#include "base/secret.h"
#include "base/secret_input.h"
#include "costtable/access_code_program.h"

int main(int argc, char* argv[])
{
    base::protectProcess();
    base::speakUtf8();
    base::restoreTerminalOnSignals();
    QCoreApplication app(argc, argv);
    return costtable::accessCodeProgram(QCoreApplication::arguments().mid(1),
                                        base::Locations::standard(QProcessEnvironment::systemEnvironment()),
                                        MILTOA_VERSION, {base::readSecretLine, stdout, stderr});
}
