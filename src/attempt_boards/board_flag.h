#pragma once
// The national flag of a display board: a never-shown source box that takes the picture at
// its own size, and the visible flag box that paints the whole picture stretched over itself,
// flush with the window's right edge (or, on a board that asks for it, from its own left
// edge). The lookup runs on every fill of the board; nothing is cached.

#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <string>

namespace ty {

// The visible flag box: keeps its picture and paints it stretched over its whole area.
class FlagPicture : public QWidget {
    Q_OBJECT
public:
    explicit FlagPicture(QWidget* parent);
    void gSet_Picture(const QPixmap& picture);
    void gClear();
    const QPixmap& gPicture() const { return mPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap mPicture;
};

class BoardFlag {
public:
    // sWindow names the window in error boxes.
    BoardFlag(QWidget* window, std::string sWindow);

    // The two boxes at their design places (the flag box hidden until a flag is found).
    void gCreate_Flag_Box(double dLeft, double dTop, double dWidth, double dHeight);
    void gCreate_Source_Box(double dLeft, double dTop, double dWidth, double dHeight);

    enum class Outcome {
        Unchanged, // no flag folder: nothing was looked up or touched
        Shown,     // a flag was found and painted, the box sized by its proportions
        Hidden,    // no flag file: the box is emptied and hidden
        Failed,    // a file was found that is no picture: reported, the boxes left as they were
    };
    // Looks the flag up in gsFlag_Folder (nation code, then alternative name; JPEG before
    // GIF) and shows it at the box's present height and top: flush right, or at the box's
    // present left while mbKeep_Left is set.
    Outcome gLoad_Flag(const std::string& sNation, const std::string& sAltFlag);
    // Forgets the flag: both boxes emptied, the aspect 0; the flag box keeps its shown or
    // hidden state.
    void gClear();
    // While a flag is shown: the box dHeight high, as wide as its proportions say, at its
    // present top, flush right (or at its present left), painted afresh.
    void gFit(double dHeight, bool bFlush_Right = true);

    FlagPicture* picFlag = nullptr;
    QLabel* picFlagRaw = nullptr;
    // The picture's width divided by its height; 0 while no flag is shown.
    float msngFlag_Aspect = 0;
    // A newly loaded flag keeps the box's left edge and grows or shrinks to the right.
    bool mbKeep_Left = false;

private:
    QWidget* mWindow;
    std::string msWindow;
};

} // namespace ty
