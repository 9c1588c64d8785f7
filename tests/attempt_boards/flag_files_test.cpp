// The flag lookup: nation code before alternative name, JPEG before GIF, names joined as they
// stand, nothing at all tried without a folder.

#include "attempt_boards/flag_files.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include "attempt_boards/board_fixture.h"

namespace ty {
namespace {

using FlagFiles = test::BoardTest;

TEST_F(FlagFiles, TheFirstFileOfTheLookupOrderWins) {
    struct Case {
        std::vector<std::string> files;
        std::string sExpected; // empty: none found
    };
    const std::vector<Case> cases{
        {{"ARG.jpg", "ARG.gif", "ALT.jpg", "ALT.gif"}, "ARG.jpg"},
        {{"ARG.gif", "ALT.jpg"}, "ARG.gif"},
        {{"ALT.gif", "ALT.jpg"}, "ALT.jpg"},
        {{"ALT.gif"}, "ALT.gif"},
        {{"arg.jpg", "ARG.JPG", "ALT.png"}, ""}, // names are not changed in case
        {{}, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const std::string sFolder = folder.path().toStdString() + "/";
        for (const std::string& f : c.files)
            gWrite_Text(sFolder + f, "x");
        const std::string sFound = gsFind_Flag_File(sFolder, "ARG", "ALT");
        EXPECT_EQ(sFound, c.sExpected.empty() ? "" : sFolder + c.sExpected) << c.sExpected;
    }
}

TEST_F(FlagFiles, CodesAreJoinedAsTheyStand) {
    gWrite_Text(gsFlags() + ".gif", "x");
    gWrite_Text(gsFlags() + " GER .jpg", "x");
    EXPECT_EQ(gsFind_Flag_File(gsFlags(), " GER ", "X"), gsFlags() + " GER .jpg");
    // An empty code looks for the bare suffix in the folder.
    EXPECT_EQ(gsFind_Flag_File(gsFlags(), "", "XYZ"), gsFlags() + ".gif");
}

TEST_F(FlagFiles, ACodeThatNamesAFolderLoadsNothingFromOutsideTheFlagFolder) {
    QTemporaryDir outer;
    const std::string sOuter = outer.path().toStdString() + "/";
    const std::string sFlags = sOuter + "flags/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(sFlags + "sub")));
    gWrite_Text(sOuter + "SECRET.jpg", "x");
    gWrite_Text(sOuter + "flags.gif", "x");
    gWrite_Text(sFlags + "sub/ARG.jpg", "x");
    gWrite_Text(sFlags + "sub\\ARG.jpg", "x");
    gWrite_Text(sFlags + "ALT.gif", "x");
    struct Case {
        std::string sNation, sAlt, sExpected;
    };
    const std::vector<Case> cases{
        {"../SECRET", "", ""},
        {"..\\SECRET", "", ""},
        {"sub/ARG", "", ""},
        {"sub\\ARG", "", ""},
        {"/" + sOuter.substr(1) + "SECRET", "", ""},
        {"", "../SECRET", ""},
        {"../flags", "../flags", ""},
        {std::string("ALT.gif\0", 8), "", ""},
        // the other name still counts when it stays in the folder
        {"../SECRET", "ALT", sFlags + "ALT.gif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gsFind_Flag_File(sFlags, c.sNation, c.sAlt), c.sExpected) << c.sNation << " | " << c.sAlt;
}

TEST_F(FlagFiles, AnEmptyFolderFindsNothingEvenBesideTheProgram) {
    gWrite_Text("ARG.jpg", "x"); // in the working folder, which an empty folder would name
    EXPECT_EQ(gsFind_Flag_File("", "ARG", "ARG"), "");
    std::remove("ARG.jpg");
}

TEST_F(FlagFiles, TheTestPicturesAreRealPictures) {
    gWrite_Jpeg("A.jpg", 30, 20);
    gWrite_Gif("B.gif", 5, 3);
    QImage jpeg(QString::fromStdString(gsFlags() + "A.jpg"));
    QImageReader reader(QString::fromStdString(gsFlags() + "B.gif"));
    EXPECT_EQ(reader.format(), "gif");
    QImage gif = reader.read();
    EXPECT_EQ(jpeg.size(), QSize(30, 20));
    ASSERT_EQ(gif.size(), QSize(5, 3)) << reader.errorString().toStdString();
    EXPECT_EQ(gif.pixelColor(4, 2), QColor(Qt::red));
}

} // namespace
} // namespace ty
