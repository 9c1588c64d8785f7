# The cases of the include and event-loop checks, one a row: the case's name, the text added to
# one file of a small three-folder tree (high uses mid, mid uses low, low uses nothing; low's files,
# low.h/.cpp and low_part.h, which includes low.h, may not include one another in a circle; only
# low_left.h and low_right.h, which include each other and low.h, are excepted, by the ALLOW_CIRCLE
# that case.cmake may change through low_circle, and recorded as low's in the tree's
# allowed_circles.txt, which case.cmake may write anew), and what must come of it:
#   BUILDS              the tree configures and compiles;
#   CONFIGURES          the tree configures (its Qt code is never compiled);
#   CONFIGURE_REFUSES   the configuration fails, naming the file and the line given;
#   COMPILE_REFUSES     the configuration passes and the compiler fails with the text given.
# The caller defines ty_include_graph_case(<name> <file> <text> <outcome> [<expected>]).

ty_include_graph_case(IncludesDownTheGraphAreAccepted high/high.cpp [=[
#include <mid/mid.h>
#include "../mid/mid.h"
#include "../high/../mid/mid.h"
#include <high/high.h>
]=] BUILDS)

ty_include_graph_case(AnIncludeUpTheGraphFailsTheConfiguration low/low.cpp [=[
#include "high/high.h"
]=] CONFIGURE_REFUSES [=[low/low.cpp: #include "high/high.h"]=])

ty_include_graph_case(AnAngleBracketIncludeUpTheGraphFailsTheConfiguration low/low.cpp [=[
#include <mid/mid.h>
]=] CONFIGURE_REFUSES [=[low/low.cpp: #include <mid/mid.h>]=])

ty_include_graph_case(ARelativeIncludeUpTheGraphFailsTheConfiguration low/low.cpp [=[
#  include "../high/high.h"
]=] CONFIGURE_REFUSES [=[low/low.cpp: #  include "../high/high.h"]=])

ty_include_graph_case(AnIncludeOfAFolderUsedOnlyThroughAnotherFailsTheConfiguration high/high.cpp [=[
#include "low/low.h"
]=] CONFIGURE_REFUSES [=[high/high.cpp: #include "low/low.h"]=])

ty_include_graph_case(ACircleOfIncludesInsideALibraryFailsTheConfiguration low/low.cpp [=[
#include "low/low_part.h"
]=] CONFIGURE_REFUSES [=[low/low.cpp: #include "low/low_part.h"]=])

ty_include_graph_case(ACircleThroughAnIncludeBesideTheFileFailsTheConfiguration low/low.h [=[
#include "low_part.h"
]=] CONFIGURE_REFUSES [=[low/low.h: #include "low_part.h"]=])

ty_include_graph_case(AnExceptedCircleIsAcceptedAndIncludedFromBeside low/low_part.h [=[
#include "low/low_left.h"
]=] BUILDS)

ty_include_graph_case(ACircleThroughAnExceptedOneFailsTheConfiguration low/low.h [=[
#include "low/low_left.h"
]=] CONFIGURE_REFUSES [=[low/low.h: #include "low/low_left.h"]=])

ty_include_graph_case(AnExceptionNamingAFileOffTheCircleFailsTheConfiguration case.cmake [=[
set(low_circle low_left low_right low_part)
]=] CONFIGURE_REFUSES [=[low/low_part]=])

ty_include_graph_case(AnExceptedFileTheRecordDoesNotHoldFailsTheConfiguration case.cmake [=[
file(WRITE ${CMAKE_CURRENT_SOURCE_DIR}/allowed_circles.txt "low: low_left\n")
]=] CONFIGURE_REFUSES [=[allowed_circles.txt: low: low_right]=])

ty_include_graph_case(ARecordedFileNoExceptionNamesFailsTheConfiguration case.cmake [=[
file(WRITE ${CMAKE_CURRENT_SOURCE_DIR}/allowed_circles.txt "low: low_left low_right low_part\n")
]=] CONFIGURE_REFUSES [=[allowed_circles.txt: low: low_part]=])

ty_include_graph_case(AnExceptionWithoutARecordFailsTheConfiguration case.cmake [=[
file(REMOVE ${CMAKE_CURRENT_SOURCE_DIR}/allowed_circles.txt)
]=] CONFIGURE_REFUSES [=[allowed_circles.txt: low: low_left]=])

ty_include_graph_case(AnIncludeUpTheGraphSpeltThroughAMacroFailsToCompile low/low.cpp [=[
#define TY_HIGHER_HEADER "mid/mid.h"
#include TY_HIGHER_HEADER
]=] COMPILE_REFUSES [=[mid/mid.h: No such file or directory]=])

ty_include_graph_case(AnIncludeOfAFolderUsedOnlyThroughAnotherSpeltThroughAMacroFailsToCompile high/high.cpp [=[
#define TY_LOWER_HEADER <low/low.h>
#include TY_LOWER_HEADER
]=] COMPILE_REFUSES [=[low/low.h: No such file or directory]=])

ty_include_graph_case(AModalLoopOutsideThePlatformFailsTheConfiguration low/low.cpp [=[
// A box of its own would run a nested loop under whatever handler called this.
int gAsk() {
    return QMessageBox::question(nullptr, "", "") == QMessageBox::Yes;
}
]=] CONFIGURE_REFUSES [=[low/low.cpp:     return QMessageBox::question]=])

ty_include_graph_case(ATimerConnectedOutsideThePlatformFailsTheConfiguration low/low.cpp [=[
void gWatch(QTimer* timer, QObject* context) {
    QObject::connect(timer, &QTimer::timeout, context, [] {});
}
]=] CONFIGURE_REFUSES [=[low/low.cpp: connect(timer, &QTimer::timeout]=])

ty_include_graph_case(ASocketConnectionBrokenOverLinesFailsTheConfiguration mid/mid.cpp [=[
void gListen(std::unique_ptr<QTcpSocket>& socket, QObject* context) {
    QObject::connect(socket.get(),
                     &QIODevice::readyRead,
                     context, [] {});
}
]=] CONFIGURE_REFUSES [=[mid/mid.cpp: connect(socket.get(), &QIODevice::readyRead]=])

ty_include_graph_case(AConnectionByItsSignalNameFailsTheConfiguration low/low.cpp [=[
void gListen(QObject* socket, QObject* receiver) {
    QObject::connect(socket, SIGNAL(readyRead()), receiver, SLOT(mRead()));
}
]=] CONFIGURE_REFUSES [=[low/low.cpp:     QObject::connect(socket, SIGNAL(readyRead())]=])

ty_include_graph_case(AButtonConnectionBrokenOverLinesIsAccepted low/low.cpp [=[
void gWatch(QPushButton* button, QObject* context) {
    QObject::connect(button,
                     &QPushButton::clicked, context, [] {});
    QObject::disconnect(button, nullptr, context, nullptr);
}
]=] CONFIGURES)
