/*
 * Finds a nation's flag picture and shows it in a box whose width follows from the picture's
 * proportions. Both boxes must be created before a load, a clear or a fit, since these use the
 * pointers untested. gLoad_Flag stores the aspect, and gFit later uses it to size the box again
 * without another lookup. An aspect of 0 means that no flag is shown and turns gFit into a no-op.
 */
#include "attempt_boards/board_flag.h"

#include <QPainter>

#include "attempt_boards/flag_files.h"
#include "engine/error_report.h"
#include "platform/screen.h"
#include "platform/twips.h"
#include "shell/error_trap.h"
#include "shell/station_settings.h"

namespace ty {

FlagPicture::FlagPicture(QWidget* parent) : QWidget(parent) {
    setObjectName("picFlag");
}

void FlagPicture::gSet_Picture(const QPixmap& picture) {
    mPicture = picture;
    update();
}

void FlagPicture::gClear() {
    mPicture = QPixmap();
    update();
}

// The picture is stretched to the widget's area without regard to proportions, so an undistorted
// flag depends on gLoad_Flag and gFit choosing the width.
void FlagPicture::paintEvent(QPaintEvent*) {
    if (mPicture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), mPicture, mPicture.rect());
}

BoardFlag::BoardFlag(QWidget* window, std::string sWindow) : mWindow(window), msWindow(std::move(sWindow)) {}

void BoardFlag::gCreate_Flag_Box(double dLeft, double dTop, double dWidth, double dHeight) {
    picFlag = new FlagPicture(mWindow);
    gPlace_Control(picFlag, dLeft, dTop, dWidth, dHeight);
    picFlag->hide();
}

void BoardFlag::gCreate_Source_Box(double dLeft, double dTop, double dWidth, double dHeight) {
    picFlagRaw = new QLabel(mWindow);
    picFlagRaw->setObjectName("picFlagRaw");
    gPlace_Control(picFlagRaw, dLeft, dTop, dWidth, dHeight);
    picFlagRaw->hide();
}

BoardFlag::Outcome BoardFlag::gLoad_Flag(const std::string& sNation, const std::string& sAltFlag) {
    // The outcome starts as Failed and changes only on a path that runs to its end, so an error
    // thrown inside the trap is returned as Failed.
    Outcome outcome = Outcome::Failed;
    gTrap(msWindow + ": gLoad_Flag", [&] {
        if (gsFlag_Folder.empty()) {
            outcome = Outcome::Unchanged;
            return;
        }
        const std::string sFile = gsFind_Flag_File(gsFlag_Folder, sNation, sAltFlag);
        if (sFile.empty()) {
            msngFlag_Aspect = 0;
            picFlag->gClear();
            picFlag->hide();
            picFlagRaw->clear();
            outcome = Outcome::Hidden;
            return;
        }
        QPixmap picture;
        // The height test also guards the division for the aspect below.
        if (!picture.load(QString::fromLocal8Bit(sFile)) || picture.height() <= 0)
            throw EngineError{481, "Invalid picture"};
        // The source box sizes itself to its picture; the proportions come from it.
        picFlagRaw->setPixmap(picture);
        const QRectF raw = gTwips_Geometry(picFlagRaw);
        gPlace_Control(picFlagRaw, raw.left(), raw.top(), double(picture.width()) * kTwips_Per_Pixel,
                       double(picture.height()) * kTwips_Per_Pixel);
        msngFlag_Aspect = static_cast<float>(picture.width()) / static_cast<float>(picture.height());
        const QRectF box = gTwips_Geometry(picFlag);
        // A 300 by 200 picture has aspect 1.5; a box 1000 twips high becomes 1500 wide, and in a
        // client area 12000 wide its left edge goes to 10500.
        const double dWidth = box.height() * msngFlag_Aspect;
        const double dLeft = mbKeep_Left ? box.left() : gInner_Twips(mWindow).width() - dWidth;
        gPlace_Control(picFlag, dLeft, box.top(), dWidth, box.height());
        picFlag->gSet_Picture(picture);
        picFlag->show();
        outcome = Outcome::Shown;
    });
    return outcome;
}

void BoardFlag::gClear() {
    msngFlag_Aspect = 0;
    picFlag->gClear();
    picFlagRaw->clear();
}

// mbKeep_Left is not consulted here: a board that keeps the flag's left edge must pass
// bFlush_Right as false, or the box jumps to the right edge.
void BoardFlag::gFit(double dHeight, bool bFlush_Right) {
    if (!(msngFlag_Aspect > 0))
        return;
    const double dWidth = dHeight * msngFlag_Aspect;
    const QRectF box = gTwips_Geometry(picFlag);
    const double dLeft = bFlush_Right ? gInner_Twips(mWindow).width() - dWidth : box.left();
    gPlace_Control(picFlag, dLeft, box.top(), dWidth, dHeight);
    picFlag->update();
}

} // namespace ty
