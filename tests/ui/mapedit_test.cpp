/*
 * Drives the image map editor window with simulated mouse and key events, then checks the stored
 * shapes, the saved map text, the dialogs and the painted pixels. The fixture builds two sandbox
 * directories, one for the program's home and one for the project, and open() creates the window
 * on a generated picture with an automatic answer in place of the URL dialog. Shapes are read back
 * from the window's document, while messages and file choices pass through the fake UI. A dialog
 * handler is registered before the command that opens the dialog, and a test that changes the
 * document directly must refresh the view and tools itself.
 */
#include "app/cconfig.h"
#include "base/clog.h"
#include "base/paths.h"
#include "mapfile/cmapfile.h"
#include "support/fake_ui.h"
#include "support/sandbox.h"
#include "ui/kit/statbar.h"
#include "ui/kit/toolbar.h"
#include "ui/mapedit/map_dialogs.h"
#include "ui/mapedit/map_view.h"
#include "ui/mapedit/map_win.h"
#include "ui/mapedit/toolbox.h"
#include "ui/shell.h"
#include "screen_check.h"
#include "ui_support.h"

#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace sl;
using namespace sl::ui;
using namespace sl::test;

namespace {

// A real picture file: a dark blue field with a lighter square.
std::string writePicture(const Sandbox& box, const std::string& name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 96));
    // The painter is a temporary that dies at the end of this statement, so painting has finished
    // before the image is saved. For 400 x 300 the square starts at (100, 75) and is 200 x 150.
    QPainter(&image).fillRect(QRect(w / 4, h / 4, w / 2, h / 2), QColor(0, 128, 64));
    std::string path = box.path(name);
    // A failed save is recorded but does not stop the test: the ASSERT macros return without a
    // value and cannot be used in a function that returns a string.
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

// googletest builds a new fixture for each test, so shapes, settings and recorded calls do not
// carry over from one test to the next.
struct MapEditorTest : ::testing::Test {
    // scope needs the directory of home, so home must stay declared before it: members are built
    // in the order of their declaration.
    MapEditorTest() : scope(home.dir()) {
        ::symlink((std::string(SITELOOM_BINARY_DIR) + "/res").c_str(), home.path("res").c_str());
        config = std::make_unique<CConfig>(home.dir());
        log = std::make_unique<CLog>(kProductName, home.path("korbinet.log"));
        log->SetUi(&ui);
        // A raw pointer is installed and the fixture keeps ownership, so the destructor has to
        // uninstall it before the log is destroyed.
        InstallLog(log.get());
        info.open = true;
        info.directory = project.dir();
        info.siteUrl = "http://www.example.com/site";
        info.recentUrls = {"recent.htm"};
    }
    ~MapEditorTest() override {
        // The window goes first, while the configuration, the fake UI and the installed log it was
        // built with still exist.
        window.reset();
        InstallLog(nullptr);
        // Tests may put lambdas here that refer to their own local variables. Those are gone by
        // now, so the actions must not outlive the test.
        Shell() = ShellActions();
    }
    MapEditorServices services() {
        MapEditorServices s;
        // info is read at the time of the call, so a test can change or clear the project after
        // the window is open and the next call sees it.
        s.project = [this] { return info; };
        s.rememberUrl = [this](const std::string& url) { remembered.push_back(url); };
        s.copyIntoProject = [this](const std::string& path) { offeredCopies.push_back(path); };
        return s;
    }
    // Pass a width of 0 for an editor without a picture. A failed ASSERT in here returns from
    // open() alone; the calling test goes on.
    void open(int w = 400, int h = 300) {
        window = std::make_unique<CMapWin>(*config, ui, services());
        window->resize(560, 440);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (w > 0) {
            doc().record().imagePath = writePicture(project, "logo.png", w, h);
            // The path is set but no map file is written, so a test can tell from the file's
            // existence whether a save took place.
            doc().record().mapPath = project.path("logo.map");
            ASSERT_TRUE(doc().LoadPicture());
            // The record was filled in directly, so the view, the title and the tools have to be
            // told one after the other.
            view()->PictureChanged();
            window->UpdateTitle();
            window->UpdateTools();
        }
        // Areas get their URL without the dialog unless a test opens it.
        view()->SetUrlEditor([this](int type, std::string& url, std::string& description) {
            // The type is noted before the answer is chosen, so an empty list proves that no URL
            // was asked for, not even one that was refused.
            typesAsked.push_back(type);
            // Returning false stands for Cancel in the dialog.
            if (!acceptUrls) return false;
            url = "page.htm";
            description = "area";
            return true;
        });
    }
    CMapView* view() const { return window->view(); }
    CMapFile& doc() const { return window->doc(); }
    QWidget* surface() const { return view()->viewport(); }
    // Positions are in the viewport, not in the picture; they differ by the scroll offset once the
    // view is scrolled. The stop halfway gives the view a move event before the one at the end
    // point.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(surface(), Qt::LeftButton, {}, from);
        QTest::mouseMove(surface(), (from + to) / 2);
        QTest::mouseMove(surface(), to);
        QTest::mouseRelease(surface(), Qt::LeftButton, {}, to);
    }
    void click(QPoint at) { drag(at, at); }
    // Returns a copy, so points kept by a test do not change with later edits. at() throws for a
    // shape that does not exist, which googletest reports as a failure.
    std::vector<MapPoint> points(int shape) const { return doc().shapes().at(static_cast<std::size_t>(shape)).points; }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // window's configuration, log and UI must stay above it.
    Sandbox home, project;
    HomeScope scope;
    FakeUi ui;
    ProjectMapInfo info;
    std::vector<std::string> remembered, offeredCopies;
    std::vector<int> typesAsked;
    bool acceptUrls = true;
    std::unique_ptr<CConfig> config;
    std::unique_ptr<CLog> log;
    std::unique_ptr<CMapWin> window;
};

}  // namespace

TEST_F(MapEditorTest, ShortDragsMakeNothingAndCirclesTakeTheLargerSide) {
    open();
    // Taken before the drag so that leftovers of the outline drawn during a rejected drag would
    // show as a difference.
    const QImage before = surface()->grab().toImage();
    drag({20, 20}, {24, 80});  // 4 pixels wide
    EXPECT_EQ(doc().ShapeCount(), 0);
    EXPECT_TRUE(typesAsked.empty());
    EXPECT_FALSE(doc().IsModified());
    EXPECT_EQ(surface()->grab().toImage(), before) << "the picture is as it was";

    window->Command(CMapView::kCircle);
    struct Case {
        QPoint from, to;
        std::vector<MapPoint> stored;
    } cases[] = {
        {{100, 100}, {130, 110}, {{100, 100}, {130, 130}}},
        {{100, 100}, {70, 80}, {{100, 100}, {80, 80}}},
    };
    // The two differences are compared with their signs and the larger is used for both
    // directions. 30 and 10 give 30, so the corner is (130, 130); -30 and -20 give -20, so it is
    // (80, 80).
    for (const Case& c : cases) {
        drag(c.from, c.to);
        ASSERT_EQ(doc().ShapeCount(), 1);
        EXPECT_EQ(points(0), c.stored);
        EXPECT_EQ(doc().shapes()[0].kind, SHAPE_CIRCLE);
        EXPECT_EQ(doc().selection(), 0);
        // The next case starts on the same point, which would select this circle.
        window->Command(CMapView::kDeleteUrl);
        // Stops the test here if the circle is still there, as the count and points(0) in the next
        // case would then be about the wrong shape.
        ASSERT_EQ(doc().ShapeCount(), 0);
    }
    drag({200, 200}, {203, 240});  // the larger of 3 and 40
    ASSERT_EQ(doc().ShapeCount(), 1);
    EXPECT_EQ(points(0), (std::vector<MapPoint>{{200, 200}, {240, 240}}));
    drag({250, 250}, {253, 252});
    EXPECT_EQ(doc().ShapeCount(), 1) << "a circle under 5 pixels makes nothing";
    // The status bar keeps the pointer's last position even though this drag made no shape.
    EXPECT_EQ(window->statusBar()->x(), 253);
    EXPECT_EQ(window->statusBar()->y(), 252);
}

TEST_F(MapEditorTest, ScrolledPictureStoresPictureCoordinatesAndPagesByTheWindow) {
    open(600, 500);
    QScrollBar* across = view()->horizontalScrollBar();
    QScrollBar* down = view()->verticalScrollBar();
    // A window 200 pixels high.
    view()->resize(300, 200 + view()->height() - surface()->height());
    // The resize adds the height that the view needs beyond its viewport, so the viewport itself
    // is 200 high. The numbers below rest on that.
    ASSERT_EQ(surface()->height(), 200);
    // 500 picture rows less the 200 visible ones leave a range of 300.
    EXPECT_EQ(down->maximum(), 300);
    down->setValue(300);
    view()->Scroll(Qt::Vertical, QAbstractSlider::SliderPageStepSub);
    // A page is the visible height: 300 - 200 = 100. The next page up would reach -100 and stops
    // at 0.
    EXPECT_EQ(down->value(), 100);
    view()->Scroll(Qt::Vertical, QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(down->value(), 0);
    view()->Scroll(Qt::Vertical, QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(down->value(), 0);
    view()->Scroll(Qt::Vertical, QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(down->value(), 300);
    view()->Scroll(Qt::Vertical, QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(down->value(), 300);
    // Without tracking, a dragged slider changes the value on release and not during the drag.
    EXPECT_FALSE(down->hasTracking());

    across->setValue(40);
    down->setValue(25);
    // The expected coordinates below are the viewport positions plus this offset, so there is no
    // point in going on if it is wrong.
    ASSERT_EQ(view()->scrollOffset(), QPoint(40, 25));
    drag({150, 150}, {190, 190});  // another shape, selected last
    drag({10, 10}, {50, 60});
    ASSERT_EQ(doc().ShapeCount(), 2);
    // The offset (40, 25) is added to both ends of the drag: (10, 10) becomes (50, 35) and (50,
    // 60) becomes (90, 85).
    EXPECT_EQ(points(1), (std::vector<MapPoint>{{50, 35}, {90, 85}}));
    // The other shape is selected first, so that the click has to change the selection to pass.
    // (30, 30) in the viewport is (70, 55) in the picture, inside the second shape.
    doc().SetSelection(0);
    click({30, 30});
    EXPECT_EQ(doc().selection(), 1);
    EXPECT_EQ(doc().ShapeCount(), 2) << "a click into a shape selects it and draws nothing";

    // A picture that fits has no range and no offset.
    view()->resize(900, 800);
    // The offset was (40, 25) before the view grew, so it must be taken back and not merely left
    // alone.
    EXPECT_EQ(view()->scrollOffset(), QPoint(0, 0));
}

TEST_F(MapEditorTest, PolygonsCloseAtTheFirstPointAndEscapeAbandonsThem) {
    open();
    window->Command(CMapView::kPolygon);
    // The first drag gives two points at once, the press and the release.
    drag({10, 10}, {100, 10});
    EXPECT_FALSE(view()->ready());
    EXPECT_EQ(view()->pointsInProgress().size(), 2u);
    // Keys go to the view itself, while mouse events go to its viewport.
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_TRUE(view()->ready());
    EXPECT_TRUE(view()->pointsInProgress().empty());
    EXPECT_EQ(doc().ShapeCount(), 0);
    EXPECT_TRUE(typesAsked.empty());

    // The same drag again: a point left over from the abandoned polygon would show up in the list
    // checked below.
    drag({10, 10}, {100, 10});
    click({100, 100});  // the next press goes on from the last point
    click({12, 8});  // inside the 8 x 8 square round the first point  // inside the 8 x 8 square round the first point
    ASSERT_EQ(doc().ShapeCount(), 1);
    // The closing click is not stored as a point. (12, 8) is 2 pixels off the first point in both
    // directions.
    EXPECT_EQ(points(0), (std::vector<MapPoint>{{10, 10}, {100, 10}, {100, 100}}));
    EXPECT_EQ(doc().shapes()[0].url, "page.htm");
    EXPECT_TRUE(view()->ready());

    // Clicks alone make a polygon too: the first starts it, and a click
    // back at the first point closes it only from the third point on.
    click({200, 200});
    EXPECT_EQ(doc().ShapeCount(), 1) << "one point is no shape";
    // The count of finished shapes stays the same while the points in progress grow, so both are
    // checked after these clicks.
    EXPECT_EQ(view()->pointsInProgress().size(), 1u);
    click({300, 200});
    click({201, 201});  // at the first point with two: no shape, no doubled point
    EXPECT_EQ(doc().ShapeCount(), 1);
    EXPECT_EQ(view()->pointsInProgress().size(), 2u);
    click({300, 280});
    click({201, 199});
    // The click at (201, 199) has three points before it, so this time it closes the polygon.
    ASSERT_EQ(doc().ShapeCount(), 2);
    EXPECT_EQ(points(1), (std::vector<MapPoint>{{200, 200}, {300, 200}, {300, 280}}));

    acceptUrls = false;  // Cancel in the URL dialog drops the points
    click({20, 250});
    click({60, 250});
    click({60, 290});
    // Closes the polygon with three points, which asks for the URL. The refusal must leave neither
    // a shape nor points in progress.
    click({21, 251});
    EXPECT_EQ(doc().ShapeCount(), 2);
    EXPECT_TRUE(view()->pointsInProgress().empty());
    EXPECT_TRUE(view()->ready());
}

TEST_F(MapEditorTest, ThinShapesCanBeSelectedAndDeletedAndARefusedSaveSaysWhy) {
    open();
    // Shapes as a map from elsewhere may hold them: a single point, a line.
    CMapShape dot;
    // The shapes are added to the document directly, because dragging refuses anything this thin.
    dot.kind = SHAPE_POLY;
    dot.points = {{150, 40}};
    dot.url = "dot.htm";
    CMapShape line;
    line.kind = SHAPE_RECT;
    line.points = {{20, 200}, {120, 200}};
    line.url = "line.htm";
    ASSERT_TRUE(doc().AddShape(dot));
    ASSERT_TRUE(doc().AddShape(line));
    // Set by hand, so that the check after the refused save shows that the save did not clear the
    // mark.
    doc().SetModified(true);
    // With the polygon tool a click that misses the shapes would start a polygon, so the clicks
    // below also prove that they hit.
    window->Command(CMapView::kPolygon);

    // The save is refused, and a box says why.
    window->Command(CMapWin::kSave);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("The map was not saved"), std::string::npos);
    EXPECT_NE(ui.messages[0].text.find("Shape 1: Bad coordinate detected"), std::string::npos) << ui.messages[0].text;
    EXPECT_TRUE(doc().IsModified());
    EXPECT_FALSE(FileExists(doc().record().mapPath));

    click({151, 41});
    EXPECT_EQ(doc().selection(), 0) << "the point is found within 2 pixels";
    EXPECT_EQ(doc().ShapeCount(), 2) << "and the click started no polygon";
    QTest::keyClick(view(), Qt::Key_Delete);
    // The line has moved up to number 0 since the dot was deleted. The click is one pixel below
    // it, at row 201 against 200.
    click({70, 201});
    EXPECT_EQ(doc().selection(), 0);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(doc().ShapeCount(), 0);

    ui.messages.clear();
    // With both thin shapes gone the same command succeeds, which shows that they were the reason
    // for the refusal. A map without shapes can be saved.
    window->Command(CMapWin::kSave);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(FileExists(doc().record().mapPath));
    EXPECT_FALSE(doc().IsModified());
}

TEST_F(MapEditorTest, OverlappingShapesSelectTheEarlierAndKeysEditTheSelection) {
    open();
    // The two shapes share the square from (60, 60) to (120, 120), where the clicks below land.
    drag({60, 60}, {200, 200});
    drag({20, 20}, {120, 120});  // starts outside the first shape
    ASSERT_EQ(doc().ShapeCount(), 2);
    drag({70, 70}, {150, 150});  // a press inside a shape selects it and draws nothing
    EXPECT_EQ(doc().ShapeCount(), 2);
    // The later shape is selected first, so that the click at (80, 80), which lies in both, has to
    // move the selection to the earlier one.
    doc().SetSelection(1);
    click({80, 80});
    EXPECT_EQ(doc().selection(), 0);

    QTest::keyClick(view(), Qt::Key_Right);
    QTest::keyClick(view(), Qt::Key_Down);
    QTest::keyClick(view(), Qt::Key_Down);
    // One step right and two down move both corners by (1, 2): the shape is moved, not resized.
    EXPECT_EQ(points(0), (std::vector<MapPoint>{{61, 62}, {201, 202}}));
    EXPECT_TRUE(doc().IsModified());

    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(doc().ShapeCount(), 1);
    EXPECT_EQ(doc().selection(), 0) << "the next shape takes the number";
    EXPECT_EQ(points(0), (std::vector<MapPoint>{{20, 20}, {120, 120}}));

    // The selected outline is drawn 2 pixels wide in the highlight colour.
    config->values().highlightColour = 0x000000FF;  // red
    surface()->repaint();
    QImage shot = surface()->grab().toImage();
    int red = 0;
    // Column 70 crosses the top edge of the remaining shape at row 20. Three rows on either side
    // are counted too, so a line that is too wide fails as well as one that is too thin.
    for (int y = 17; y <= 23; ++y) red += shot.pixelColor(70, y) == QColor(255, 0, 0);
    EXPECT_EQ(red, 2);
    SaveScreenshot(window.get(), "mapedit");
}

TEST_F(MapEditorTest, TitleShowsTheMapFileAndTheModifiedMarkUntilSaved) {
    open();
    // The title shows the file name with a capital first letter; the file itself is logo.map.
    EXPECT_EQ(window->windowTitle().toStdString(), "Quillmore Siteloom image map editor - Logo.map");
    EXPECT_FALSE(window->toolbar()->FindCommand(CMapWin::kSave)->enabled());
    drag({20, 20}, {120, 120});
    EXPECT_EQ(window->windowTitle().toStdString(), "Quillmore Siteloom image map editor - Logo.map [Modified]");
    EXPECT_TRUE(window->toolbar()->FindCommand(CMapWin::kSave)->enabled());
    window->Command(CMapWin::kSave);
    // The description goes on a comment line before the shape, and lines end in CR LF. The points
    // are picture coordinates, the same as in the drag.
    EXPECT_EQ(ReadWholeFile(project.path("logo.map")), "# area\r\nrect page.htm 20,20 120,120\r\n");
    EXPECT_EQ(window->windowTitle().toStdString(), "Quillmore Siteloom image map editor - Logo.map");
    EXPECT_FALSE(window->toolbar()->FindCommand(CMapWin::kSave)->enabled());

    // Dropping the picture again reads the map beside it.
    window->OpenFile(project.path("logo.png"));
    ASSERT_EQ(doc().ShapeCount(), 1);
    EXPECT_EQ(doc().shapes()[0].description, "area");
    // The shape read from the file is selected at once, without a click.
    EXPECT_EQ(doc().selection(), 0);
}

TEST_F(MapEditorTest, ToolboxFollowsItsSettingAndThePicture) {
    // Set before open(), so that the window is built with the toolbox switched off.
    config->values().mapToolbox = 0;
    open(0, 0);
    EXPECT_FALSE(window->toolbox()->isVisible());
    // The view keeps one pixel free at the left. With the toolbox shown it starts at 32 + 1 = 33.
    EXPECT_EQ(view()->x(), 1);
    // Check marks and enabled states are brought up to date by UpdateMenu, so the test calls it
    // before it reads them.
    window->UpdateMenu(window->optionsMenu());
    QAction* show = nullptr;
    for (QAction* a : window->optionsMenu()->actions())
        if (a->data().toInt() == CMapWin::kShowToolbox) show = a;
    ASSERT_NE(show, nullptr);
    EXPECT_FALSE(show->isChecked());
    for (int c : {CMapView::kRectangle, CMapView::kCircle, CMapView::kPolygon})
        EXPECT_FALSE(window->toolbox()->FindCommand(c)->enabled());
    window->Command(CMapWin::kShowToolbox);
    EXPECT_TRUE(window->toolbox()->isVisible());
    EXPECT_EQ(window->toolbox()->width(), 32);
    EXPECT_EQ(view()->x(), 33);
    window->UpdateMenu(window->optionsMenu());
    EXPECT_TRUE(show->isChecked());

    // Menu items need a picture and a selection.
    window->UpdateMenu(window->editMenu());
    for (QAction* a : window->editMenu()->actions()) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();

    doc().record().imagePath = writePicture(project, "pic.png", 200, 100);
    ASSERT_TRUE(doc().LoadPicture());
    view()->PictureChanged();
    // Without this call the tools would still show the state of an editor without a picture.
    window->UpdateTools();
    EXPECT_TRUE(window->toolbox()->FindCommand(CMapView::kRectangle)->pressed());
    // A press without a release: the tool changes as soon as the button goes down. Button 1 is the
    // circle.
    QTest::mousePress(window->toolbox(), Qt::LeftButton, {}, window->toolbox()->button(1).rect().center());
    EXPECT_EQ(view()->tool(), CMapView::kCircle);
    EXPECT_TRUE(window->toolbox()->FindCommand(CMapView::kCircle)->pressed());
    EXPECT_FALSE(window->toolbox()->FindCommand(CMapView::kRectangle)->pressed());
}

TEST_F(MapEditorTest, FrameCommandsWorkBeforeAPictureIsLoaded) {
    // The lambdas below write to this local list, so the fixture clears the shell's actions when
    // it is torn down.
    std::vector<std::string> calls;
    Shell().showHelpPage = [&](const std::string& p) { calls.push_back("help " + p); };
    Shell().showAbout = [&] { calls.push_back("about"); };
    Shell().windowsCommand = [&](int c) { calls.push_back("windows " + std::to_string(c)); };
    open(0, 0);
    // The point of the test: none of the commands below may depend on a picture.
    ASSERT_FALSE(doc().ImageLoaded());
    QMenu* help = nullptr;
    for (QAction* a : window->menuBar()->actions())
        if (a->text() == QStringLiteral("&Help")) help = a->menu();
    ASSERT_NE(help, nullptr);
    // Triggers the items in menu order, which is the order in which the calls are expected.
    for (QAction* a : help->actions())
        if (!a->isSeparator()) a->trigger();
    // The Windows menu's "Hide all windows" and the first tool key.
    window->Command(1001);
    QTest::keyClick(window.get(), Qt::Key_F1);
    // 1001 reaches the shell unchanged and F1 arrives there as 1005.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"help maphelp.htm", "help index.htm", "help siteindx.htm", "about",
                                        "windows 1001", "windows 1005"}));
}

TEST_F(MapEditorTest, NewMapDialogNeedsANameForClientSideMaps) {
    open(0, 0);
    const std::string picture = writePicture(project, "banner.png", 120, 60);
    // Set inside the handler. Without it the checks in there would be skipped unnoticed if the
    // dialog did not open.
    bool ran = false;
    WhenModal("IDD_MAPFILE", [&](QWidget* w) {
        ran = true;
        auto* dialog = static_cast<CMapFileDlg*>(w);
        EXPECT_EQ(dialog->windowTitle(), "New image map");
        EXPECT_FALSE(dialog->ok()->isEnabled());
        // Child widgets are found by their numbers as object names. 112 selects the client-side
        // type, which shows the NAME field; 111 hides it together with the description.
        dialog->findChild<QRadioButton*>("112")->click();
        EXPECT_TRUE(dialog->mapName()->isVisible());
        EXPECT_EQ(dialog->descriptionLabel()->text(), "NAME:");
        dialog->picture()->setText(QString::fromStdString(picture));
        dialog->mapFile()->setText("banner.htm");
        EXPECT_FALSE(dialog->ok()->isEnabled()) << "Client-side with an empty NAME";
        dialog->mapName()->setText("nav");
        EXPECT_TRUE(dialog->ok()->isEnabled());
        dialog->findChild<QRadioButton*>("111")->click();
        EXPECT_FALSE(dialog->description()->isVisible());
        EXPECT_FALSE(dialog->mapName()->isVisible());
        // The name typed earlier is not entered again, so the check for "nav" below also shows
        // that it survives the switch to the other type and back.
        dialog->findChild<QRadioButton*>("112")->click();
        dialog->defaultUrl()->setEditText("home.htm");
        // Button "1" accepts the dialog and "2", used further down, cancels it.
        ClickChild(dialog, "1");
    });
    window->Command(CMapWin::kNew);
    ASSERT_TRUE(ran);
    EXPECT_EQ(doc().record().mapType, kMapClientSide);
    EXPECT_EQ(doc().record().mapPath, project.path("banner.htm")) << "a bare name goes to the project directory";
    EXPECT_EQ(doc().record().mapName, "nav");
    EXPECT_EQ(doc().record().defaultUrl, "home.htm");
    // The URL is remembered and the picture offered for copying when the dialog is accepted, once
    // each.
    EXPECT_EQ(remembered, (std::vector<std::string>{"home.htm"}));
    EXPECT_EQ(offeredCopies, (std::vector<std::string>{picture}));
    EXPECT_TRUE(doc().ImageLoaded());
    EXPECT_EQ(doc().ImageWidth(), 120);
    // A new map without shapes has nothing to save yet.
    EXPECT_FALSE(doc().IsModified());
    EXPECT_EQ(window->windowTitle().toStdString(), "Quillmore Siteloom image map editor - Banner.htm");
    EXPECT_TRUE(ui.messages.empty());

    // Without a project the user is told first.
    info = ProjectMapInfo();
    // The handler has to be in place before the command, because the dialog is modal. Cancelling
    // is enough here, as the message is what counts.
    WhenModal("IDD_MAPFILE", [](QWidget* dialog) { ClickChild(dialog, "2"); });
    window->Command(CMapWin::kNew);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "You do not have a project file open; Quillmore Siteloom will not be able to copy any files that you "
              "select to the project directory.");
}

TEST_F(MapEditorTest, BrowsingAPictureProposesTheMapFileBesideIt) {
    open(0, 0);
    MapRecord record;
    // The dialog is not shown; its browse methods are called directly.
    CMapFileDlg dialog(window.get(), 1, record, ui, window->services());
    // The fake UI answers a file request from this list, so the choice has to be added before the
    // browse call.
    ui.chosenFiles.push_back("/web/logo.gif");
    dialog.BrowsePicture();
    EXPECT_EQ(dialog.picture()->text(), "/web/logo.gif");
    // The proposal keeps the directory and the name and changes the extension. The picture does
    // not need to exist for that.
    EXPECT_EQ(dialog.mapFile()->text(), "/web/logo.map");
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].filter, "GIF files (*.gif)|*.gif|JPEG files (*.jpg)|*.jpg|All files|*.*|");
    EXPECT_EQ(ui.fileRequests[0].directory, project.dir());

    ui.chosenFiles.push_back(project.path("about.htm"));
    dialog.BrowseUrl();
    // A file inside the project directory becomes an address on the site: its name is joined to
    // the project's site URL.
    EXPECT_EQ(dialog.defaultUrl()->currentText(), "http://www.example.com/site/about.htm");
    // An empty base leaves the name alone, a Windows directory is joined with a backslash, and a
    // slash already at the end is not doubled.
    EXPECT_EQ(JoinSiteUrl("", "a.htm"), "a.htm");
    EXPECT_EQ(JoinSiteUrl("c:\\web", "a.htm"), "c:\\web\\a.htm");
    EXPECT_EQ(JoinSiteUrl("http://x/", "a.htm"), "http://x/a.htm");
}

TEST_F(MapEditorTest, PropertiesAndTheUrlDialogEditTheMap) {
    open();
    WhenModal("IDD_MAPPROPERTIES", [](QWidget* w) {
        auto* dialog = static_cast<CMapFileDlg*>(w);
        EXPECT_EQ(dialog->windowTitle(), "Image map properties");
        // The same dialog class serves both windows. In the properties window the picture field
        // does not exist and its accessor returns null, so check before using it.
        EXPECT_EQ(dialog->picture(), nullptr);
        dialog->defaultUrl()->setEditText("index.htm");
        ClickChild(dialog, "1");
    });
    window->Command(CMapView::kProperties);
    EXPECT_EQ(doc().record().defaultUrl, "index.htm");
    // Changing the default URL must leave the map's path alone.
    EXPECT_EQ(doc().record().mapPath, project.path("logo.map"));
    EXPECT_TRUE(doc().IsModified());
    EXPECT_EQ(remembered, (std::vector<std::string>{"index.htm"}));
    EXPECT_NE(window->windowTitle().indexOf("[Modified]"), -1);

    // The real URL dialog for a new area of a CERN map.
    doc().record().mapType = kMapCern;
    // Replaces the automatic answer from open(), so that the drag below opens the dialog itself.
    view()->SetUrlEditor([this](int type, std::string& url, std::string& description) {
        return CMapUrlDlg::Edit(window.get(), type, url, description, ui, window->services());
    });
    WhenModal("IDD_MAPURL", [](QWidget* w) {
        auto* dialog = static_cast<CMapUrlDlg*>(w);
        EXPECT_EQ(dialog->windowTitle(), "Define URL");
        EXPECT_FALSE(dialog->descriptionBox()->isVisible());
        EXPECT_FALSE(dialog->ok()->isEnabled());
        // The single entry is the project's recent URL. "index.htm" is missing because the fixture
        // only records remembered URLs and does not add them to info.
        EXPECT_EQ(dialog->urlBox()->count(), 1);
        dialog->urlBox()->setCurrentIndex(0);
        EXPECT_TRUE(dialog->ok()->isEnabled());
        ClickChild(dialog, "1");
    });
    // The release at the end of the drag asks for the URL, so the handler above runs inside this
    // call.
    drag({30, 30}, {90, 90});
    ASSERT_EQ(doc().ShapeCount(), 1);
    EXPECT_EQ(doc().shapes()[0].url, "recent.htm");

    std::unique_ptr<QMenu> menu(view()->BuildContextMenu(window.get()));
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QString("-") : a->text());
    // Six entries are compared, up to "Send to"; what follows them is left open.
    EXPECT_EQ(texts.mid(0, 6),
              (QStringList{"Image map &properties...", "-", "&Modify URL...", "De&lete URL", "-", "Send to"}));
}

TEST_F(MapEditorTest, PageWithTwoMapsAsksWhichOne) {
    open(0, 0);
    const std::string picture = writePicture(project, "nav.png", 200, 100);
    // Two maps in one page: the first is named "top" and holds a rectangle, the second has no name
    // and holds a circle. The shape that gets loaded therefore tells which map was chosen.
    WriteWholeFile(project.path("nav.htm"),
                   "<HTML><BODY>\r\n<MAP NAME=\"top\">\r\n<AREA SHAPE=\"rect\" COORDS=\"1,2,30,40\" HREF=\"a.htm\">\r\n"
                   "</MAP>\r\n<MAP>\r\n<AREA SHAPE=\"circle\" COORDS=\"50,50,10\" HREF=\"b.htm\">\r\n</MAP>\r\n"
                   "</BODY></HTML>\r\n");
    QStringList offered;
    WhenModal("IDD_MAPNAME", [&offered](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>("100");
        for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
        EXPECT_EQ(list->currentRow(), 0);
        // The list starts on the first map, so the second is chosen to show that the answer is
        // used and not the default.
        list->setCurrentRow(1);
        ClickChild(dialog, "1");
    });
    // Given the picture nav.png, the editor finds nav.htm beside it and reads the maps in that
    // page.
    window->OpenFile(picture);
    EXPECT_EQ(offered, (QStringList{"top", "<No name>"}));
    ASSERT_EQ(doc().ShapeCount(), 1);
    EXPECT_EQ(doc().shapes()[0].kind, SHAPE_CIRCLE);
    EXPECT_EQ(doc().shapes()[0].url, "b.htm");
    EXPECT_EQ(window->windowTitle().toStdString(), "Quillmore Siteloom image map editor - Nav.htm");
}

TEST_F(MapEditorTest, ShapesAtTheEndsOfTheCoordinateRangeDrawAndMove) {
    open(800, 600);
    // The corners lie at the ends of the 32-bit range, so the width, 4294967295, does not fit into
    // a signed 32-bit number.
    project.write("logo.map", "rect wide.htm -2147483648,10 2147483647,40\r\n");
    ASSERT_EQ(doc().LoadMap(), 1);
    ASSERT_EQ(doc().ShapeCount(), 1);
    doc().SetSelection(0);
    // Scrolling makes drawing harder still: the left edge less 50 is -2147483698, below the 32-bit
    // range.
    view()->horizontalScrollBar()->setValue(50);
    ASSERT_EQ(view()->scrollOffset(), QPoint(50, 0));

    // Each corner stops at the end of the range.
    QTest::keyClick(view(), Qt::Key_Right);
    // The left corner moves by one. The right one is already at the end and stays there instead of
    // wrapping round to a negative number.
    EXPECT_EQ(points(0), (std::vector<MapPoint>{{INT32_MIN + 1, 10}, {INT32_MAX, 40}}));
    QTest::keyClick(view(), Qt::Key_Left);
    QTest::keyClick(view(), Qt::Key_Left);
    // The left corner goes back by one and then stops, while the right one takes both steps, so
    // the shape gets narrower at the end of the range.
    EXPECT_EQ(points(0), (std::vector<MapPoint>{{INT32_MIN, 10}, {INT32_MAX - 2, 40}}));

    // The top and bottom edges run across the whole scrolled window.
    config->values().highlightColour = 0x000000FF;  // red
    surface()->repaint();
    const QImage shot = surface()->grab().toImage();
    // The first, middle and last columns, because an edge cut short by an overflow could still
    // look right in one of them.
    for (int x : {0, shot.width() / 2, shot.width() - 1}) {
        for (int edge : {10, 40}) {
            int red = 0;
            // There is no vertical scrolling, so picture rows 10 and 40 are also the rows in the
            // window.
            for (int y = edge - 3; y <= edge + 3; ++y) red += shot.pixelColor(x, y) == QColor(255, 0, 0);
            EXPECT_EQ(red, 2) << "x " << x << ", edge " << edge;
        }
    }
}

TEST_F(MapEditorTest, ThePixelUnderThePointerIsStoredAndOutlinesLieOnTheirCoordinates) {
    open();
    // Pointer positions between pixels, as scaled screens give them.
    auto send = [this](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        // The event is built by hand because QTest's mouse functions take whole pixels only.
        QMouseEvent event(type, at, surface()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(surface(), &event);
    };
    send(QEvent::MouseButtonPress, {100.6, 90.7}, Qt::LeftButton);
    send(QEvent::MouseMove, {130.5, 120.5}, Qt::LeftButton);
    send(QEvent::MouseMove, {150.4, 140.9}, Qt::LeftButton);
    // On a release the list of held buttons no longer contains the one let go, hence NoButton.
    send(QEvent::MouseButtonRelease, {150.4, 140.9}, Qt::NoButton);
    ASSERT_EQ(doc().ShapeCount(), 1);
    // The fraction is dropped: (100.6, 90.7) is still pixel (100, 90). Rounding would store (101,
    // 91), the neighbour of the pixel pointed at.
    EXPECT_EQ(points(0), (std::vector<MapPoint>{{100, 90}, {150, 140}}));
    doc().record().mapType = kMapNcsa;
    // Saving as well shows that the numbers in the file are the stored ones, with no shift on the
    // way.
    window->Command(CMapWin::kSave);
    EXPECT_NE(ReadWholeFile(doc().record().mapPath).find("100,90 150,140"), std::string::npos)
        << ReadWholeFile(doc().record().mapPath);

    // Unselected: one white pixel on each edge, the corners' own pixels.
    doc().SetSelection(-1);
    surface()->repaint();
    QImage shot = surface()->grab().toImage();
    const QColor white(255, 255, 255);
    const struct {
        QPoint pixel;
        bool outline;
    } unselected[] = {
        {{100, 90}, true},  {{150, 140}, true},  {{125, 90}, true},   {{125, 140}, true},
        {{100, 115}, true}, {{150, 115}, true},  {{99, 115}, false},  {{151, 115}, false},
        {{125, 89}, false}, {{125, 141}, false}, {{101, 115}, false},
    };
    // The table holds two corners, a point on each of the four edges, and neighbours just beside
    // the edges that must not be white, so a shift by one pixel or a wider line is caught.
    for (const auto& c : unselected)
        EXPECT_EQ(shot.pixelColor(c.pixel) == white, c.outline) << c.pixel.x() << "," << c.pixel.y();

    // Selected: two pixels wide, inward from the coordinates.
    config->values().highlightColour = 0x000000FF;  // red
    doc().SetSelection(0);
    surface()->repaint();
    shot = surface()->grab().toImage();
    const QColor red(255, 0, 0);
    // Ten rows, 85 to 94, of which 90 and 91 must be red. On the right edge the second pixel is
    // 149, not 151, as the line grows into the shape.
    EXPECT_EQ(PixelsOf(shot, QRect(125, 85, 1, 10), red), 2);
    EXPECT_EQ(shot.pixelColor(125, 90), red);
    EXPECT_EQ(shot.pixelColor(125, 91), red);
    EXPECT_EQ(shot.pixelColor(150, 115), red);
    EXPECT_EQ(shot.pixelColor(149, 115), red);
    EXPECT_NE(shot.pixelColor(151, 115), red);
    EXPECT_NE(shot.pixelColor(99, 115), red);
}

TEST_F(MapEditorTest, OutlinesShowOnLightAndDarkPictures) {
    for (const QColor ground : {QColor(255, 255, 255), QColor(240, 236, 200), QColor(0, 0, 96)}) {
        SCOPED_TRACE(ground.name().toStdString());
        // The old window is closed before open() makes the next one. The assignment in open()
        // alone would build the new window while the old one still existed.
        window.reset();
        open(0, 0);
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(ground);
        const std::string path = project.path("ground.png");
        ASSERT_TRUE(image.save(QString::fromStdString(path)));
        doc().record().imagePath = path;
        doc().record().mapPath = project.path("ground.map");
        ASSERT_TRUE(doc().LoadPicture());
        view()->PictureChanged();
        window->UpdateTools();
        drag({40, 40}, {140, 120});
        ASSERT_EQ(doc().ShapeCount(), 1);
        // A selected shape is drawn in the highlight colour, so the selection is removed to see
        // the plain outline.
        doc().SetSelection(-1);
        surface()->repaint();
        const QImage shot = surface()->grab().toImage();
        // Across the left edge: dark, the light line on the coordinate, dark.
        const auto lightness = [&](int x) { return shot.pixelColor(x, 80).lightness(); };
        // Row 80 is halfway between the top edge at 40 and the bottom edge at 120, so no corner is
        // near. The same limits hold for all three grounds.
        EXPECT_LT(lightness(39), 60);
        EXPECT_GT(lightness(40), 200);
        EXPECT_LT(lightness(41), 60);
        // Two pixels out the picture shows again, not a broad band.
        if (ground.lightness() > 150) {
            // Checked on the light grounds only: the dark blue has a lightness of 48 and could not
            // be told from the dark lines.
            EXPECT_GT(lightness(37), 150);
            EXPECT_GT(lightness(43), 150);
        }
    }
    SaveScreenshot(window.get(), "mapedit_light_picture");
}

// The map editor on a screen scaled by two (run with QT_SCALE_FACTOR=2).
using ScaledScreenMapEditor = MapEditorTest;

TEST_F(ScaledScreenMapEditor, ThePictureAndItsOutlinesLieOnTheScreensPixels) {
    // The factor has to be set before the application starts, so the test cannot switch it on
    // itself and skips on an ordinary screen.
    if (qApp->devicePixelRatio() < 2.0) GTEST_SKIP() << "runs on a screen scaled by two (QT_SCALE_FACTOR=2)";
    open(0, 0);
    // Columns one picture pixel wide in two colours of the web palette (the
    // editor keeps pictures in 256 colours): a picture blown up
    // smoothly mixes them, one shown on the screen's pixels keeps each.
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x % 2 ? qRgb(0xcc, 0x99, 0x33) : qRgb(0x99, 0xcc, 0xff));
    const std::string path = project.path("columns.png");
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
    doc().record().imagePath = path;
    doc().record().mapPath = project.path("columns.map");
    ASSERT_TRUE(doc().LoadPicture());
    view()->PictureChanged();
    window->UpdateTools();
    drag({40, 40}, {140, 120});
    ASSERT_EQ(doc().ShapeCount(), 1);
    // Shapes are stored in picture pixels. The screen's factor of two must not get into the
    // coordinates.
    EXPECT_EQ(points(0), (std::vector<MapPoint>{{40, 40}, {140, 120}}));
    doc().SetSelection(-1);
    surface()->repaint();
    const QImage shot = surface()->grab().toImage();
    // The grabbed image is in screen pixels, two for each picture pixel in both directions. The
    // positions below count on that.
    ASSERT_EQ(shot.devicePixelRatio(), 2.0);
    ASSERT_EQ(shot.size(), surface()->size() * 2);

    // Away from the outline each picture pixel covers its two by two screen
    // pixels in its own colour.
    int wrong = 0;
    // The block lies to the right of the outline's edge at 140 and below the one at 120. d runs
    // through the four screen pixels of a picture pixel: for (160, 150), d = 3 is (321, 301).
    for (int y = 150; y < 170; ++y)
        for (int x = 160; x < 220; ++x)
            for (int d = 0; d < 4; ++d)
                wrong += shot.pixel(2 * x + d % 2, 2 * y + d / 2) != (image.pixel(x, y) | 0xff000000);
    EXPECT_EQ(wrong, 0) << "screen pixels that differ from their picture pixel";

    // Across the left edge at picture row 80, in screen pixels: the picture,
    // the dark line (picture pixel 39), the light line on the coordinate
    // (picture pixel 40), the dark line (41), the picture again.
    const auto lightness = [&](int screenX) { return shot.pixelColor(screenX, 161).lightness(); };
    const auto colourAt = [&](int screenX) { return shot.pixel(screenX, 161); };
    // The alpha bits are set so that the comparison with the opaque screen pixel depends on the
    // colour alone. Screen row 161 is the second of the two rows that show picture row 80.
    const auto pictureAt = [&](int x) { return image.pixel(x, 80) | 0xff000000; };
    const struct {
        int screenX;
        const char* what;
    } across[] = {{76, "picture"}, {77, "picture"}, {78, "dark"}, {79, "dark"},    {80, "light"},
                  {81, "light"},   {82, "dark"},    {83, "dark"}, {84, "picture"}, {85, "picture"}};
    for (const auto& c : across) {
        SCOPED_TRACE(c.screenX);
        const std::string what = c.what;
        if (what == "picture") {
            // Halving the screen column gives the picture column: 77 gives 38 and 84 gives 42, the
            // nearest ones outside the outline.
            EXPECT_EQ(colourAt(c.screenX), pictureAt(c.screenX / 2));
        } else if (what == "dark") {
            EXPECT_LT(lightness(c.screenX), 60);
        } else {
            EXPECT_GT(lightness(c.screenX), 240);
        }
    }
    // The top edge the same way down picture column 90.
    for (int screenY : {80, 81}) EXPECT_GT(shot.pixelColor(181, screenY).lightness(), 240) << screenY;
    // Screen rows 78 and 79 show picture row 39, and 82 and 83 show row 41: one dark picture pixel
    // on either side of the light one.
    for (int screenY : {78, 79, 82, 83}) EXPECT_LT(shot.pixelColor(181, screenY).lightness(), 60) << screenY;
    // Screen column 181 belongs to picture column 90 and row 77 to picture row 38, so the picture
    // must show again right above the dark line.
    EXPECT_EQ(shot.pixel(181, 77), image.pixel(90, 38) | 0xff000000);
    SaveScreenshot(window.get(), "mapedit_scaled_screen");
}
