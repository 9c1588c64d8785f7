#pragma once
// A Marshal station over a real connection to a stand-in master on loopback (station_link_fixture.h),
// and the session a master sends it.

#include <string>

#include "console/frm_notification.h"
#include "engine/athlete_data_string.h"
#include "engine/lift_data_texts.h"
#include "officials_consoles/frm_marshal.h"
#include "shell/frm_timers.h"
#include "station_link_fixture.h"

namespace ty::test {

class MarshalLink : public StationLink {
protected:
    // A Marshal station as its role's own start leaves it once the master is chosen: connected to
    // the master, which has its identification and has not answered yet.
    frmMarshal* gStart_Station(StandInMaster& master) {
        gStart_Role_Station(master, 1);
        auto* w = qobject_cast<frmMarshal*>(gfrmMarshal.data());
        EXPECT_NE(w, nullptr) << "the Marshal's start made no Marshal window";
        return w;
    }
    // The same, and known to the master.
    frmMarshal* gConnect_Station(StandInMaster& master) {
        frmMarshal* w = gStart_Station(master);
        gAnswer_Identification(master);
        return w;
    }
    // The session as the master sends it to a station that joins: three athletes, the snatch
    // under way, one good lift made.
    static std::string gsSession() {
        std::string s = "[SNW]12:BLUE[EOD]";
        const char* sNames[] = {"OSMUNDRE", "MIRVELENKO", "KRESTOVAL"};
        for (int i = 0; i < 3; ++i) {
            AthleteRecord a;
            a.iSession = 12;
            a.sPlatform = "BLUE";
            a.iStart_Number = static_cast<int16_t>(i + 1);
            a.iLot = a.iStart_Number;
            a.sSex = "m";
            a.sFamily_Name = sNames[i];
            a.sGiven_Name = "Given";
            a.sDisplay_Name = std::string(sNames[i]) + " Given";
            a.sNation = "GER";
            a.sngBody_Weight = 80;
            a.sngSN1_Declaration = static_cast<float>(100 + 5 * i);
            a.sngCJ1_Declaration = static_cast<float>(130 + 5 * i);
            if (i == 0)
                a.sngSN_Result_1 = 100;
            std::string sLine;
            gWrite_Athlete_Data_to_String(a, sLine);
            s += "[AIN]" + sLine + "[EOD]";
        }
        return s + "[LAT]1:0[EOD][ASC][EOD]";
    }
    static std::string gsCell(const frmMarshal* w, int iRow, int iCol) {
        const QTableWidgetItem* item = w->grdSession->item(iRow, iCol);
        return item ? item->text().toStdString() : std::string();
    }
};

} // namespace ty::test
