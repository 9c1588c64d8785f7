/*
 * Checks the window in which the operator names the platform. Activation tidies the current name
 * and puts it in the text box; typing is corrected key by key, and the Accept button appears while
 * the text differs from the stored name. Accepting stores the name, writes the settings file,
 * tells the task windows and transmits it, whereas closing drops the text. The fixture replaces
 * the transmit hook with a list, and PlatformWindow notes each request to show the name.
 */
#include "shell/frm_platform_select.h"

#include <QTest>
#include <gtest/gtest.h>

#include "engine/engine_state.h"
#include "platform/colors.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/recording_window.h"
#include "shell/shell_fixture.h"
#include "shell/station_settings.h"
#include "shell/task_slots.h"

namespace ty {

namespace {

// A task window that notes when it is told to show the platform name again.
class PlatformWindow : public test::RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    // Notes the global at the moment of the call, so the entry also proves that the new name was
    // stored before the windows were told.
    void gSet_Platform_Name() override { names.push_back(gsMy_Platform); }
    std::vector<std::string> names;
};

class PlatformSelect : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        gInitialize_Global_Variables();
        mFind_Admin_Folder();
        giMy_Task = 0;
        // The hook also reads the name when it is called, so a transmission made before the name
        // was stored would show the old one.
        gShell_Hooks.gTLY_Transmit_Platform = [this] { sent.push_back("[PFM]" + gsMy_Platform); };
    }
    void TearDown() override {
        giMy_Task = -1;
        ShellTest::TearDown();
    }
    frmPlatformSelect& open(const std::string& sName) {
        // Set before activation, because gActivate takes its starting text from this global and
        // writes the tidied form back to it.
        gsMy_Platform = sName;
        frmPlatformSelect& w = gfrmPlatformSelect();
        w.gActivate();
        return w;
    }
    // The operator types into the text box where its caret stands (a key the test keyboard
    // does not have goes in as the text box takes a typed character).
    static void type(frmPlatformSelect& w, const QString& sKeys) {
        // Sent one character at a time, because the box corrects its text after each one and the
        // next must meet the corrected text and caret.
        for (QChar c : sKeys) {
            if (c.unicode() < 0x80)
                QTest::keyClicks(w.txtPlatform, QString(c));
            else
                w.txtPlatform->insert(QString(c));
        }
    }
    std::string platform_line() const {
        // Gives the line without its line end, such as "PLATFORM:RED". "none" means there is no
        // such line, which differs from "PLATFORM:" for an empty name. If no line end follows, the
        // length is larger than what is left and substr stops at the end of the file.
        std::string s = gsRead_File(gsAdmin_File);
        size_t at = s.find("PLATFORM:");
        return at == std::string::npos ? std::string("none") : s.substr(at, s.find("\r\n", at) - at);
    }

    std::vector<std::string> sent;
    std::vector<std::string> log;
};

} // namespace

TEST_F(PlatformSelect, OpensWithTheCurrentNameSelectedAndAcceptHidden) {
    frmPlatformSelect& w = open("  red a ");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Identify Platform");
    // The stored name is trimmed and put in upper case as well, not only the text on screen.
    // Blanks inside the name stay.
    EXPECT_EQ(gsMy_Platform, "RED A");
    EXPECT_EQ(w.txtPlatform->text(), "RED A");
    EXPECT_EQ(w.txtPlatform->selectedText(), "RED A");
    EXPECT_TRUE(w.cmdAccept->isHidden());
    EXPECT_EQ(w.lblHeader->text(), "Identify This Platform");
    EXPECT_EQ(w.lblHeader2->text(), "by Name");
    EXPECT_EQ(glBack_Color(&w), 0xFF0000);
    EXPECT_EQ(glText_Color(w.lblHeader), 0xFFFFFF);
    EXPECT_EQ(glBack_Color(w.cmdAccept), 0x00FFFF);
    // A differing text brings up the Accept button, so the saved picture shows it too.
    w.txtPlatform->setText("BLUE");
    gSave_Picture(&w, "frmPlatformSelect");
}

TEST_F(PlatformSelect, TypedTextIsUpperCaseAndTrimmedAsItIsTyped) {
    struct Case {
        QString sStart;
        int iCaret;
        QString sKeys;
        QString sShown;
        int iCaret_After;
    };
    // Each case gives the text, the caret, the keys, then the expected text and caret. The caret
    // is checked because correcting the text must not throw it to the end: "b" typed into "AC" at
    // 1 has to leave it at 2, ready for the next character.
    const std::vector<Case> cases{
        {"", 0, "red", "RED", 3},     // lower case shows upper case, caret after the last key
        {"RED", 3, " ", "RED", 3},    // a blank at the end goes at once
        {"REDB", 3, " ", "RED B", 4}, // a blank between two characters stays
        {"RED", 0, " ", "RED", 1},    // a leading blank goes
        {"AC", 1, "b", "ABC", 2},     // typed in the middle
        {"", 0, "a:b", "AB", 2},      // no ":" in a name
        {"", 0, QString::fromLatin1("\xe9t\xe9"), QString::fromLatin1("\xc9T\xc9"), 3},
    };
    frmPlatformSelect& w = open("GREEN");
    for (const Case& c : cases) {
        w.txtPlatform->setText(c.sStart);
        w.txtPlatform->setCursorPosition(c.iCaret);
        type(w, c.sKeys);
        EXPECT_EQ(w.txtPlatform->text(), c.sShown) << c.sKeys.toStdString();
        EXPECT_EQ(w.txtPlatform->cursorPosition(), c.iCaret_After) << c.sKeys.toStdString();
    }
}

TEST_F(PlatformSelect, AcceptIsShownExactlyWhileTheTextDiffers) {
    frmPlatformSelect& w = open("RED");
    w.txtPlatform->setCursorPosition(3);
    // "REDX" differs from the stored "RED" and shows the button; deleting the X makes them equal
    // again and hides it.
    type(w, "x");
    EXPECT_FALSE(w.cmdAccept->isHidden());
    QTest::keyClick(w.txtPlatform, Qt::Key_Backspace);
    EXPECT_EQ(w.txtPlatform->text(), "RED");
    EXPECT_TRUE(w.cmdAccept->isHidden());
    w.txtPlatform->clear();
    // An empty text differs from "RED" too, so a name can be cleared.
    EXPECT_FALSE(w.cmdAccept->isHidden());
}

TEST_F(PlatformSelect, EnterMovesToAcceptOnlyWhenShownAndASecondEnterAccepts) {
    frmPlatformSelect& w = open("RED");
    w.txtPlatform->setFocus();
    // With Accept hidden there is nowhere to go: neither Enter nor Tab may leave the box, change
    // the text or send anything.
    QTest::keyClick(w.txtPlatform, Qt::Key_Return);
    QTest::keyClick(w.txtPlatform, Qt::Key_Tab);
    EXPECT_EQ(w.focusWidget(), w.txtPlatform);
    EXPECT_EQ(w.txtPlatform->text(), "RED");
    EXPECT_TRUE(sent.empty());

    w.txtPlatform->setText("BLUE");
    QTest::keyClick(w.txtPlatform, Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), w.cmdAccept);
    // The first Enter only moves the focus, so a name is not accepted by a single key press.
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(w.cmdAccept, Qt::Key_Return);
    EXPECT_EQ(gsMy_Platform, "BLUE");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PlatformSelect, AcceptStoresShowsAndSendsTheName) {
    auto* master = new PlatformWindow("master", log);
    // The master is known both by its own pointer and by slot 0. The check below for a single
    // entry proves that it is told only once.
    gfrmTallyMaster = master;
    gTask_Windows[0] = master;
    giTask_Numbers[0] = 0;
    auto* score = new PlatformWindow("score", log);
    gTask_Windows[2] = score;
    giTask_Numbers[2] = 7;
    auto* clock = new PlatformWindow("clock", log);
    gTask_Windows[1] = clock;
    giTask_Numbers[1] = 8;

    frmPlatformSelect& w = open("RED");
    w.txtPlatform->selectAll();
    // A blank typed at the end goes at once, so the operator types a blank between
    // characters by going back.
    type(w, " blue2 ");
    w.txtPlatform->setCursorPosition(4);
    type(w, " ");
    EXPECT_EQ(w.txtPlatform->text(), "BLUE 2");
    QTest::mouseClick(w.cmdAccept, Qt::LeftButton);
    EXPECT_EQ(gsMy_Platform, "BLUE 2");
    EXPECT_EQ(platform_line(), "PLATFORM:BLUE 2");
    EXPECT_EQ(master->names, std::vector<std::string>{"BLUE 2"});
    EXPECT_EQ(score->names, std::vector<std::string>{"BLUE 2"});
    // The window with task 8 is not told, although it fills a slot like the one with task 7.
    EXPECT_TRUE(clock->names.empty());
    EXPECT_EQ(sent, std::vector<std::string>{"[PFM]BLUE 2"});
    EXPECT_FALSE(w.isVisible());

    // Read back as the next start reads the settings file.
    gInitialize_Global_Variables();
    // The folder has to be found first, since the settings file is read from there.
    mFind_Admin_Folder();
    mRead_Admin_File();
    EXPECT_EQ(gsMy_Platform, "BLUE 2");
}

TEST_F(PlatformSelect, AnEmptyNameIsAcceptedWrittenAndSent) {
    frmPlatformSelect& w = open("RED");
    w.txtPlatform->clear();
    QTest::mouseClick(w.cmdAccept, Qt::LeftButton);
    EXPECT_EQ(gsMy_Platform, "");
    // The line is written with nothing after the colon; it is not left out.
    EXPECT_EQ(platform_line(), "PLATFORM:");
    EXPECT_EQ(sent, std::vector<std::string>{"[PFM]"});
}

TEST_F(PlatformSelect, AFailedSettingsWriteIsReportedAndTheNameStillGoesOut) {
    // The folder does not exist, so the file cannot be opened for writing. The path is changed
    // after SetUp, which looks for the regular folder.
    gsAdmin_File = gsFolder() + "/missing/TY_Admin.txt";
    frmPlatformSelect& w = open("RED");
    w.txtPlatform->setText("GOLD");
    QTest::mouseClick(w.cmdAccept, Qt::LeftButton);
    ASSERT_EQ(fake.errors.size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests how the message begins
    // and leaves its remaining text open.
    EXPECT_EQ(fake.errors[0].rfind("ERROR in procedure 'frmAdmin: gWrite_Admin_File'", 0), 0u)
        << fake.errors[0];
    // The failed write does not stop the later steps: the name is stored and transmitted as usual.
    EXPECT_EQ(gsMy_Platform, "GOLD");
    EXPECT_EQ(sent, std::vector<std::string>{"[PFM]GOLD"});
}

TEST_F(PlatformSelect, ClosingDropsTheTypedText) {
    frmPlatformSelect& w = open("RED");
    w.txtPlatform->setText("BLUE");
    w.close();
    EXPECT_EQ(gsMy_Platform, "RED");
    EXPECT_TRUE(sent.empty());
    // Opening again starts from the stored name, so "BLUE" has left no trace and Accept is hidden.
    frmPlatformSelect& again = open("RED");
    EXPECT_EQ(again.txtPlatform->text(), "RED");
    EXPECT_TRUE(again.cmdAccept->isHidden());
}

TEST_F(PlatformSelect, OnAWideScreenTheWindowKeepsAFifthOfItInEachDirection) {
    gSet_Screen_Size_Pixels(QSize(1920, 1080));
    frmPlatformSelect& w = open("RED");
    // Lets pending resize events run before the window and its controls are measured.
    QCoreApplication::processEvents();
    QSizeF outer = gOuter_Twips(&w);
    // At 15 twips per pixel the screen is 28800 by 16200 twips, and a fifth of that is 5760 by
    // 3240.
    EXPECT_GE(outer.width(), 5760);
    EXPECT_GE(outer.height(), 3240);
    // The controls follow the larger window.
    EXPECT_GT(gTwips_Geometry(w.txtPlatform).width(), 3300 * 1.5);
}

} // namespace ty
