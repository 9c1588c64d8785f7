#pragma once
// The program's windows as one set: the start-up window unloads all the others, and a
// window's close handler must tell the operator's close (its close box) from an unload
// the program makes itself.

#include <QList>
#include <QPointer>
#include <functional>

class QWidget;

namespace ty {

// Counts a window among the program's windows until it is destroyed.
void gRegister_Window(QWidget* window);
// The program's windows that still exist (also those being unloaded).
QList<QWidget*> gLoaded_Windows();

// Closes a window on the program's behalf and destroys it once control is back in the
// event loop (it may be the window whose handler is running).
void gUnload_Window(QWidget* window);
// Inside a close handler: true when the program itself is unloading the window.
bool gbUnloading_By_Code(const QWidget* window);

// The one window of kind W that the program keeps, made at its first use. A kind's accessor
// pair (gfrmX() and gfrmX_If_Loaded()) reads and makes it here.
template <class W> class LoadedWindow {
public:
    // None while it is not loaded or is being unloaded.
    static W* gIf_Loaded() {
        QPointer<W>& p = mWindow();
        return p && !gbUnloading_By_Code(p) ? p.data() : nullptr;
    }
    // The window, made anew when it is not loaded or is being unloaded.
    static W& gLoad() {
        if (!gIf_Loaded())
            mWindow() = new W;
        return *mWindow();
    }
    // Where it is kept, for a kind that makes or lets go of it in its own way.
    static QPointer<W>& mWindow() {
        static QPointer<W> p;
        return p;
    }
};

// Shows a window the operator has just asked for (a click, a Menu choice) in front of the
// station's other windows, with the keyboard focus: also one already shown behind them, and one
// minimised. A window that appears on its own (a board, a notice) does not come through here, so
// that it never takes the focus from what the operator is typing.
void gShow_In_Front(QWidget* window);

// Ends the program: the event loop stops, with iStatus as the program's exit status, and no
// window handles its closing any more.
void gQuit_Program(int iStatus = 0);
bool gbProgram_Ending();
using QuitHandler = std::function<void()>;
// Tests catch the end of the program instead of stopping the event loop. Returns the
// previous handler; an empty one restores the real end. Also clears the ending mark.
QuitHandler gSet_Quit_Handler(QuitHandler handler);

} // namespace ty
