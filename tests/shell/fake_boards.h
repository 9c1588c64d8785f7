#pragma once
// Board starts and stops that do what the real ones do with the task slots (lowest free
// slot, the restored placement or the reduced size, the parameter text) on a recording
// window, and log each call as "start(task,additional,restore)" / "stop(task,slot)".

#include <string>
#include <vector>

#include "platform/program_windows.h"
#include "platform/twips.h"
#include "shell/recording_window.h"
#include "shell/shell_hooks.h"
#include "shell/station_globals.h"
#include "shell/task_placement.h"
#include "shell/task_slots.h"
#include "shell/task_table.h"

namespace ty::test {

class BoardWindow : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    int iAdjust_Count = 0;
    // Whether a resize came while gbSetting_Window_Coordinates was set.
    bool bResized_While_Setting = false;
    void gAdjust_Display_Size_Parameters() override { ++iAdjust_Count; }
    void gReduce_Window_Size() override {
        setWindowState(Qt::WindowNoState);
        gMove_Window_Twips(this, 1500, 1500);
        gSet_Outer_Twips(this, QSizeF(15120, 9420));
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        if (gbSetting_Window_Coordinates)
            bResized_While_Setting = true;
        RecordingWindow::resizeEvent(event);
    }
};

struct FakeBoards {
    std::vector<std::string> calls;
    std::vector<std::string> window_log;
    // The parameter text each started board was given, in start order.
    std::vector<std::string> parameters;

    void install() {
        gShell_Hooks.gStart_Board = [this](int16_t iTask, bool bAdditional, bool bRestore) {
            calls.push_back("start(" + std::to_string(iTask) + "," + (bAdditional ? "1" : "0") + "," +
                            (bRestore ? "1" : "0") + ")");
            int16_t iSlot = -1;
            for (int16_t i = 2; i >= 0; --i)
                if (giTask_Numbers[i] == -1)
                    iSlot = i;
            if (iSlot < 0)
                return;
            ++giTask_Window_Count;
            auto* w = new BoardWindow(gsTask_Number_to_Code(iTask), window_log);
            gTask_Windows[iSlot] = w;
            giTask_Numbers[iSlot] = iTask;
            gsTask_Codes[iSlot] = gsTask_Number_to_Code(iTask);
            w->lblMy_Task->setText(QString::number(iTask));
            w->lblTask_Position->setText(QString::number(iSlot));
            w->show();
            gSet_Outer_Twips(w, QSizeF(6000, 4000));
            if (bRestore)
                gSet_TaskWindow_Coordinates(w);
            else
                w->gReduce_Window_Size();
            w->lblTask_Parameters->setText(QString::fromLatin1(gsRestore_Parameters));
            parameters.push_back(gsRestore_Parameters);
        };
        gShell_Hooks.gStop_Board = [this](int16_t iTask, int16_t iSlot) {
            calls.push_back("stop(" + std::to_string(iTask) + "," + std::to_string(iSlot) + ")");
            if (TaskWindow* w = gTask_Windows[iSlot]) {
                gUnload_Window(w);
                gTask_Windows[iSlot] = nullptr;
                --giTask_Window_Count;
            }
            giTask_Numbers[iSlot] = -1;
            gsTask_Codes[iSlot].clear();
        };
    }
};

} // namespace ty::test
