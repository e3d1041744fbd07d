// miltoa-report: what the meetings in the record cost, per month, ISO week,
// day or fiscal year, as a table (text or CSV) and optionally a bar chart.
// Only reads the record; reads it a piece at a time.
#include <QProcessEnvironment>

#include <cstdio>

#include "base/console.h"
#include "base/locations.h"
#include "report/program.h"

int main(int argc, char* argv[])
{
    // The meeting ids' tables and chunks and the pieces read are large
    // blocks that come and go.
    base::giveLargeBlocksBackAtOnce();
    base::writeBytesToStandardOutput();
    base::speakUtf8();
    // A chart is drawn without a window, so without a display either,
    // unless the user chose a platform.
    const char* platform = base::platformToDrawWithoutWindows();
    if (platform && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", platform);
    const QString ownRecord = base::Locations::standard(QProcessEnvironment::systemEnvironment()).record();
    return report::runReport(base::consoleArguments(argc, argv), ownRecord, stdout, stderr, argc, argv);
}
