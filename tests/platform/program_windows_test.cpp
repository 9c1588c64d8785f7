#include "platform/program_windows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace ty {

namespace {
// Remembers whether its last close was the program's or the operator's.
class Window : public QWidget {
public:
    int iUser_Closes = 0;
    int iCode_Closes = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++(gbUnloading_By_Code(this) ? iCode_Closes : iUser_Closes);
        e->accept();
    }
};
} // namespace

TEST(ProgramWindows, AnUnloadIsTheProgramsCloseAndDestroysTheWindowLater) {
    QPointer<Window> w = new Window;
    gRegister_Window(w);
    gRegister_Window(w);
    EXPECT_EQ(gLoaded_Windows().count(w.data()), 1);
    w->show();
    w->close();
    EXPECT_EQ(w->iUser_Closes, 1);
    gUnload_Window(w);
    gUnload_Window(w);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->iCode_Closes, 1);
    EXPECT_TRUE(gLoaded_Windows().contains(w.data()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_FALSE(gLoaded_Windows().contains(nullptr));
}

namespace {
// A kind the program keeps one of; counts the windows of its kind made so far.
class KeptWindow : public QWidget {
public:
    static inline int iMade = 0;
    KeptWindow() {
        ++iMade;
        gRegister_Window(this);
    }
};
} // namespace

TEST(ProgramWindows, AKeptWindowIsMadeAtFirstUseAndAnewAfterItsUnload) {
    using Kept = LoadedWindow<KeptWindow>;
    const int iBefore = KeptWindow::iMade;
    EXPECT_EQ(Kept::gIf_Loaded(), nullptr);
    KeptWindow& first = Kept::gLoad();
    EXPECT_EQ(KeptWindow::iMade, iBefore + 1);
    EXPECT_EQ(&Kept::gLoad(), &first);
    EXPECT_EQ(Kept::gIf_Loaded(), &first);
    EXPECT_EQ(KeptWindow::iMade, iBefore + 1);

    // Between its unload and its destruction the window counts as gone, and a use makes another.
    QPointer<KeptWindow> old = &first;
    gUnload_Window(old);
    ASSERT_TRUE(old);
    EXPECT_EQ(Kept::gIf_Loaded(), nullptr);
    KeptWindow& second = Kept::gLoad();
    EXPECT_NE(&second, old.data());
    EXPECT_EQ(KeptWindow::iMade, iBefore + 2);
    EXPECT_EQ(Kept::gIf_Loaded(), &second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
    EXPECT_EQ(Kept::gIf_Loaded(), &second);

    // Destroyed outright, it is no longer loaded.
    delete &second;
    EXPECT_EQ(Kept::gIf_Loaded(), nullptr);
    EXPECT_EQ(Kept::mWindow(), nullptr);
}

TEST(ProgramWindows, TheEndOfTheProgramCanBeCaught) {
    int iQuits = 0;
    QuitHandler previous = gSet_Quit_Handler([&] { ++iQuits; });
    EXPECT_FALSE(gbProgram_Ending());
    gQuit_Program();
    EXPECT_EQ(iQuits, 1);
    EXPECT_TRUE(gbProgram_Ending());
    gSet_Quit_Handler(previous);
    EXPECT_FALSE(gbProgram_Ending());
}

} // namespace ty
