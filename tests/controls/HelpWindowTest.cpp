/*
 * Opens help pages in the program's own window and checks what the window has made of them, by
 * reading the browser's document, grabbing its pixels and following links. ShowPage loads a page
 * by its address and Follow takes a link relative to the page shown, so the page that is open
 * decides where a link leads. The later tests put a script in place of the desktop's handler to
 * see when the window stands in for a browser, and check where the window is placed on screens of
 * several shapes.
 */
#include "controls/frame/MHelpWindow.h"
#include "controls/frame/WindowRoom.h"
#include "controls/support/Widgets.h"
#include "core/system/Directories.h"
#include "core/system/Help.h"
#include "platform/FileSystem.h"
#include "support/Sandbox.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <gmock/gmock.h>

#include <filesystem>
#include <regex>

using testing::ElementsAre;

namespace {

QUrl PageUrl(const std::string& path, const QString& anchor = {})
{
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

/// What the page shown holds, as the window has read it.
struct ShownPage {
    QStringList links;
    QStringList pictures;
    QStringList anchors;
    /// Of the first block that shows this text.
    QColor colourOf(const QTextDocument& document, const QString& text) const;
};

// Text of one format forms one fragment, so walking the fragments of each block meets the links,
// pictures and anchor names together with the format that carries them.
ShownPage ReadShownPage(const QTextDocument& document)
{
    ShownPage page;
    for (QTextBlock block = document.begin(); block != document.end(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextCharFormat format = part.fragment().charFormat();
            // A named anchor is an anchor format too, but without an address; it must not be taken
            // for a link.
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                page.links << format.anchorHref();
            page.anchors << format.anchorNames();
            if (format.isImageFormat())
                page.pictures << format.toImageFormat().name();
        }
    }
    return page;
}

// The whole text of the block has to match. With no such block the colour is invalid and its name
// is #000000, so a missing heading fails the comparison as a black one does.
QColor ShownPage::colourOf(const QTextDocument& document, const QString& text) const
{
    for (QTextBlock block = document.begin(); block != document.end(); block = block.next()) {
        if (block.text() == text)
            return block.charFormat().foreground().color();
    }
    return {};
}

int CountPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    // One pixel format for whatever the window was drawn in; the mask then drops the alpha byte,
    // so only red, green and blue are compared.
    const QImage plain = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x)
            count += (plain.pixel(x, y) & RGB_MASK) == (colour & RGB_MASK);
    }
    return count;
}

MHelpWindow* ShownHelpWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* help = dynamic_cast<MHelpWindow*>(window); help && help->isVisible())
            return help;
    }
    return nullptr;
}

/// The desktop's handler, found first through PATH, for as long as it lives.
class DesktopHandler {
public:
    /// The body of the handler's script; none: there is no handler at all.
    explicit DesktopHandler(const char* script)
        : m_path(getenv("PATH"))
        , m_folder(TempPath("bin"))
    {
        const std::string& folder = m_folder;
        std::filesystem::create_directory(folder);
        if (script) {
            WriteText(folder + "/xdg-open", std::string("#!/bin/sh\n") + script);
            std::filesystem::permissions(folder + "/xdg-open", std::filesystem::perms::owner_all);
        }
        // With a script its folder goes before the old PATH, so other programs are still found.
        // Without one PATH is the empty folder alone, which also hides a real xdg-open of the
        // machine.
        setenv("PATH", (script ? folder + ":" + m_path : folder).c_str(), 1);
    }
    DesktopHandler(const DesktopHandler&) = delete;
    DesktopHandler& operator=(const DesktopHandler&) = delete;
    ~DesktopHandler()
    {
        setenv("PATH", m_path.c_str(), 1);
        std::filesystem::remove_all(m_folder);
    }

private:
    std::string m_path;
    std::string m_folder;
};

} // namespace

// The walk goes through the window itself, as a reader's clicks do: a page that the window cannot show,
// such as one of frames, shows no heading, and a stylesheet that it does not read leaves the headings black.
TEST(HelpWindow, ShowsEveryPageWithItsStyleAndPicturesAndEveryLinkLeadsToAPage)
{
    const std::string folder = ProgramFolder() + "/help/pages/";
    const std::regex heading("<h1>([^<]*)</h1>");
    const QString headingColour = "#12508f";
    MHelpWindow window;
    int pages = 0;
    int links = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".htm")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++pages;
        const std::string path = entry.path().string();
        ASSERT_TRUE(window.ShowPage(PageUrl(path)));
        const QTextDocument& document = *window.GetBrowser().document();
        EXPECT_THAT(window.windowTitle().toStdString(), testing::EndsWith(" - Velonmark Dental"));

        const std::string text = ReadText(MPathName(path));
        std::smatch title;
        ASSERT_TRUE(std::regex_search(text, title, heading));
        const ShownPage shown = ReadShownPage(document);
        EXPECT_EQ(shown.colourOf(document, QString::fromStdString(title[1])).name(), headingColour);
        for (const QString& picture : shown.pictures) {
            const QUrl url = window.GetBrowser().source().resolved(QUrl(picture));
            // Loaded through the browser, as it loads them for the page; data that cannot be
            // decoded, or none, gives a null image.
            EXPECT_FALSE(
                QImage::fromData(
                    window.GetBrowser().loadResource(QTextDocument::ImageResource, url).toByteArray())
                    .isNull())
                << picture.toStdString();
        }

        for (const QString& link : shown.links) {
            SCOPED_TRACE(link.toStdString());
            ++links;
            const QUrl target = window.GetBrowser().source().resolved(QUrl(link));
            EXPECT_TRUE(target.isLocalFile());
            window.Follow(QUrl(link));
            EXPECT_THAT(TakeMessages(), testing::IsEmpty());
            EXPECT_EQ(window.GetBrowser().source(), target);
            if (target.hasFragment()) {
                // The address alone would match even if the target page had no such anchor, so the
                // names in the new page are looked at as well.
                EXPECT_THAT(ReadShownPage(*window.GetBrowser().document()).anchors,
                            testing::Contains(target.fragment()));
            }
            // Back to the page under test, since the next relative link is resolved against the
            // page shown.
            window.ShowPage(PageUrl(path));
        }
    }
    // An empty folder, or links that are not recognised, would otherwise let the test pass with
    // nothing checked.
    EXPECT_GT(pages, 50);
    EXPECT_GT(links, pages);
}

TEST(HelpWindow, ShowsPicturesAndGoesToAnchorsBackAndForward)
{
    const std::string folder = TempPath("pages/");
    std::filesystem::create_directories(folder + "pictures");
    QImage red(24, 16, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(folder + "pictures/red.png")));
    WriteText(folder + "pictures/blue.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">
<rect width="20" height="10" fill="#0000ff"/></svg>)");
    WriteText(folder + "first.htm", R"(<!DOCTYPE html><html><head><title>First</title></head><body>
<p><img src="pictures/red.png"> <img src="pictures/blue.svg"></p>
<p><a href="second.htm#end">To the end of the second</a> <a href="gone.htm">Nowhere</a></p></body></html>)");
    std::string second = "<!DOCTYPE html><html><head><title>Second</title></head><body>";
    // Two hundred paragraphs make the page far higher than the window, so that reaching the anchor
    // at its end needs scrolling.
    for (int i = 0; i < 200; ++i)
        second += "<p>Line " + std::to_string(i) + "</p>";
    WriteText(folder + "second.htm", second + R"(<h2 id="end">End</h2></body></html>)");

    MHelpWindow window;
    ASSERT_TRUE(window.ShowPage(PageUrl(folder + "first.htm")));
    Settle();
    SaveScreenshot(window, "help/pictures and links");
    const QImage picture = window.grab().toImage();
    // The pictures cover 24 * 16 = 384 red and 20 * 10 = 200 blue pixels when drawn whole; a
    // larger scale only adds more.
    EXPECT_GE(CountPixels(picture, qRgb(255, 0, 0)), 24 * 16);
    EXPECT_GE(CountPixels(picture, qRgb(0, 0, 255)), 20 * 10);
    EXPECT_EQ(window.windowTitle(), "First");
    EXPECT_FALSE(Find<QAbstractButton>(window, "Back").isEnabled());

    const QScrollBar& scroll = *window.GetBrowser().verticalScrollBar();
    window.Follow(QUrl("second.htm#end"));
    Settle();
    EXPECT_EQ(window.windowTitle(), "Second");
    EXPECT_GT(scroll.value(), scroll.maximum() / 2);
    EXPECT_FALSE(Find<QAbstractButton>(window, "Forward").isEnabled());

    Click(window, "Back");
    EXPECT_EQ(window.windowTitle(), "First");
    Click(window, "Forward");
    EXPECT_EQ(window.windowTitle(), "Second");
    Click(window, "Back");

    window.Follow(QUrl("gone.htm"));
    EXPECT_THAT(TakeMessages(), ElementsAre("Cannot open the help file\n'" + folder
                                            + "gone.htm'.\nThe file does not exist."));
    EXPECT_EQ(window.windowTitle(), "First");
}

// Only a desktop without a program for web pages gets the program's own window; its handler says so only
// when it has looked, or there is no handler at all.
TEST(HelpWindow, StandsInWhereTheDesktopHasNoProgramForWebPages)
{
    const std::string page = ProgramFolder() + "/help/pages/dlg_implantproperties.htm";
    const std::string opened = TempPath("opened");
    // The case with a browser has to come last, as its script leaves the file behind: in a later
    // case the wait below would end at once.
    const struct {
        const char* desktop;
        const char* script;
        bool standsIn;
    } cases[] = {
        {"without a browser", "echo 'xdg-open: no method available' >&2\nexit 3\n", true},
        {"without a handler", nullptr, true},
        {"with a browser", "echo \"$1\" > \"$OPENED\"\n", false},
    };
    setenv("OPENED", opened.c_str(), 1);
    for (const auto& desktop : cases) {
        SCOPED_TRACE(desktop.desktop);
        const DesktopHandler handler(desktop.script);
        // Made anew for each case: the window that stood in for the second has to be gone before
        // the third, which expects none.
        const MOwnHelpViewer viewer;
        EXPECT_TRUE(ShowHelpPage("dlg_implantproperties.htm", "new"));
        // Gives the handler up to 100 * 50 ms, 5 seconds, and ends as soon as a window or the file
        // appears.
        for (int wait = 0; wait < 100 && !ShownHelpWindow() && !IsFile(opened); ++wait)
            QTest::qWait(50);
        // The shell creates the file before echo writes to it, so the file can be seen while it is
        // still empty.
        QTest::qWait(100);

        EXPECT_THAT(TakeMessages(), testing::IsEmpty());
        const MHelpWindow* window = ShownHelpWindow();
        ASSERT_EQ(window != nullptr, desktop.standsIn);
        if (window) {
            EXPECT_EQ(window->GetBrowser().source(), PageUrl(page, "new"));
            EXPECT_EQ(window->windowTitle(), "Implant Properties - Velonmark Dental");
        } else {
            EXPECT_EQ(ReadText(MPathName(opened)), "file://" + page + "#new\n");
        }
    }
}

TEST(HelpWindow, OpensWhollyWithinTheRoomOfTheScreenAndShrinksWhereThatIsSmall)
{
    const QSize wanted(760, 800);
    const QMargins frame(4, 30, 4, 4);
    const struct {
        const char* screen;
        QRect room;
        QRect around;
        QRect expected;
    } cases[] = {
        // A main window low on a large screen: the window rises until its frame meets the room's foot.
        {"large, main window low", {0, 0, 1600, 1000}, {100, 200, 1200, 830}, {320, 196, 760, 800}},
        {"large, main window in the middle", {0, 0, 1600, 1000}, {200, 100, 1200, 800}, {420, 100, 760, 800}},
        {"small, with a panel at the top", {0, 28, 800, 572}, {0, 28, 800, 572}, {20, 58, 760, 538}},
        {"narrow and low, off the origin", {1920, 0, 640, 480}, {1900, 100, 700, 500}, {1924, 30, 632, 446}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.screen);
        // In the first case the window is centred across the main one, 100 + (1200 - 760) / 2 =
        // 320, and its top is lifted to 1000 - 4 - 800 = 196. In the third the height is cut to
        // 572 - 30 - 4 = 538.
        const QRect placed = PlaceWindowInRoom(test.room, test.around, wanted, frame);
        EXPECT_EQ(placed, test.expected);
        EXPECT_TRUE(test.room.contains(placed.marginsAdded(frame)));
    }

    // The screen of the tests has no room for the window and a frame around it.
    const std::string folder = TempPath("help");
    std::filesystem::create_directories(folder);
    WriteText(folder + "/page.htm",
              "<html><head><title>Page</title></head><body><h1>Page</h1></body></html>");
    QWidget owner;
    owner.setGeometry(300, 300, 400, 250);
    owner.show();
    MHelpWindow window(&owner);
    ASSERT_TRUE(window.ShowPage(PageUrl(folder + "/page.htm")));
    // The window system may add the frame and move the window only after it is shown.
    QTest::qWait(50);
    const QRect room = window.screen()->availableGeometry();
    // The checks below mean something only where the wanted height and its frame do not fit, which
    // this makes sure of first.
    ASSERT_LE(room.height(), wanted.height()) << "no room for the frame";
    EXPECT_TRUE(room.contains(window.frameGeometry())) << "within " << room.width() << " x " << room.height();
    EXPECT_LT(window.height(), wanted.height());
    // Shrinking must stop at the room: a window of a few lines would pass the checks above.
    EXPECT_GT(window.height(), room.height() / 2);
}
