// The Jury role with its own window: started from the station selection, driven by the
// station's one-second tick, and stopped by the window's close box without a colour file.

#include <QDir>

#include "app/wiring.h"
#include "engine/jury_votes.h"
#include "officials_consoles/frm_jury.h"
#include "officials_consoles/jury_access.h"
#include "role_fixture.h"

namespace ty {
namespace {

class JuryRole : public test::RoleTest {
protected:
    void SetUp() override {
        RoleTest::SetUp();
        gWire_Jury();
    }
    void second() {
        lNow += 1000;
        gfrmTimers().tmrClient_Timer();
    }
};

TEST_F(JuryRole, TheRoleRunsTheJuryWindow) {
    frmAdmin& a = start(3);
    auto* w = qobject_cast<frmJury*>(gfrmJury.data());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(gTask_Windows[0], gfrmJury);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->giMsg_Numbers(), (std::vector<int16_t>{7, 3}));
    EXPECT_FALSE(w->fraMsgMajor->isHidden()) << "No Connection to TallyMaster";
    EXPECT_TRUE(w->gbFeatures_Set());

    // The station's tick releases the technical controller's summons on its tenth second.
    QTest::mouseClick(w->cmdSummonTC, Qt::LeftButton);
    for (int i = 0; i < 9; ++i)
        second();
    EXPECT_EQ(w->cmdSummonTC->text(), "Release TC");
    second();
    EXPECT_EQ(w->cmdSummonTC->text(), "Summon TC");
    EXPECT_FALSE(gbJury_Summons_TC);

    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    w->close();
    EXPECT_FALSE(gfrmJury);
    EXPECT_EQ(giTask_Numbers[0], -1);
    EXPECT_TRUE(a.isVisible());
    QStringList written = QDir(dir.path()).entryList(QDir::Files);
    for (const QString& s : before)
        written.removeAll(s);
    EXPECT_EQ(written, QStringList()) << "the Jury keeps no colour file";
    EXPECT_TRUE(fake.errors.empty());
}

} // namespace
} // namespace ty
