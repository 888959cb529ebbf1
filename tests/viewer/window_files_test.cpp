// The window as a user of the desktop meets it: the reader's data file found as
// the reader's launcher finds it, names that say where a file is missing, the
// files opened of late, the Help menu, and pictures of the plot as it shows.

#include "tests/support/step_recording.h"
#include "viewer/documents_folder.h"
#include "viewer/plot_renderer.h"
#include "viewer/viewer_window.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets an environment variable for the object's life, or takes it away.
class Environment {
public:
    Environment(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        Set(value);
    }
    ~Environment() { Set(m_old); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(m_name, value->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    const char* m_name;
    std::optional<std::string> m_old;
};

struct DocumentsCase {
    const char* name;
    // user-dirs.dirs, when there is one; <HOME> and <ELSEWHERE> stand for folders.
    std::optional<std::string> userDirs;
    std::optional<std::string> environment;
    // XDG_CONFIG_HOME, below HOME or absolute.
    std::optional<std::string> configHome;
    std::string expected;
};

void PrintTo(const DocumentsCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Placed(std::string text, const std::string& home, const std::string& elsewhere) {
    for (const auto& [name, path] : {std::pair{std::string("<HOME>"), home},
                                     std::pair{std::string("<ELSEWHERE>"), elsewhere}}) {
        for (std::size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + path.size())) {
            text.replace(at, name.size(), path);
        }
    }
    return text;
}

class ReaderDocuments : public ::testing::TestWithParam<DocumentsCase> {};

// The viewer finds the documents folder as the reader's launcher does: both are
// asked, with the same home, settings and environment.
TEST_P(ReaderDocuments, AreWhereTheLauncherRecords) {
    const DocumentsCase& c = GetParam();
    QTemporaryDir folder;
    const std::string home = folder.filePath("home").toStdString();
    const std::string elsewhere = folder.filePath("elsewhere").toStdString();
    std::filesystem::create_directories(home);
    std::string configHome = home + "/.config";
    if (c.configHome) {
        configHome =
            c.configHome->starts_with("/") ? Placed(*c.configHome, home, elsewhere) : *c.configHome;
    }
    if (c.userDirs) {
        const std::string at = configHome.starts_with("/") ? configHome : home + "/.config";
        std::filesystem::create_directories(at);
        std::ofstream(at + "/user-dirs.dirs") << Placed(*c.userDirs, home, elsewhere);
    }
    const Environment homeVariable("HOME", home);
    const Environment configVariable(
        "XDG_CONFIG_HOME", c.configHome ? std::optional(configHome) : std::optional<std::string>());
    const Environment documentsVariable(
        "XDG_DOCUMENTS_DIR", c.environment ? std::optional(Placed(*c.environment, home, elsewhere))
                                           : std::optional<std::string>());
    const std::string expected = Placed(c.expected, home, elsewhere);
    ASSERT_TRUE(DocumentsFolder());
    EXPECT_EQ(DocumentsFolder()->native(), expected);
    EXPECT_EQ(ReaderDataFile()->native(), expected + "/TeskVarnol/U_data.txt");
    EXPECT_EQ(SimulatedDataFile()->native(), expected + "/TeskVarnol/simulated/U_data.txt");

    QProcess launcher;
    launcher.start("bash", {"-c", "source \"$1\" && documents_folder", "bash", LAUNCHER_SOURCE});
    ASSERT_TRUE(launcher.waitForFinished(10000));
    EXPECT_EQ(launcher.readAllStandardOutput().toStdString(), expected + "\n")
        << launcher.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Window, ReaderDocuments,
    ::testing::Values(
        DocumentsCase{"NoSettings", {}, {}, {}, "<HOME>/Documents"},
        DocumentsCase{"BelowHome", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", {}, {}, "<HOME>/Papers"},
        DocumentsCase{"Absolute", "XDG_DOCUMENTS_DIR=\"<ELSEWHERE>\"\n", {}, {}, "<ELSEWHERE>"},
        DocumentsCase{"EscapedAndBlank",
                      "# comment\n  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Papers\\\" \\$1\"  \n",
                      {},
                      {},
                      "<HOME>/My \"Papers\" $1"},
        DocumentsCase{"HomeItself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", {}, {}, "<HOME>/Documents"},
        DocumentsCase{"Relative", "XDG_DOCUMENTS_DIR=\"Papers\"\n", {}, {}, "<HOME>/Documents"},
        DocumentsCase{"EnvironmentOnly", {}, "<ELSEWHERE>", {}, "<ELSEWHERE>"},
        DocumentsCase{"SettingsOverTheEnvironment",
                      "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
                      "<ELSEWHERE>",
                      {},
                      "<HOME>/Papers"},
        DocumentsCase{"OtherConfigFolder",
                      "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
                      {},
                      "<ELSEWHERE>/config",
                      "<HOME>/Papers"},
        DocumentsCase{"RelativeConfigFolderIgnored",
                      "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n",
                      {},
                      "config",
                      "<HOME>/Papers"}),
    [](const auto& info) { return std::string(info.param.name); });

QAction* ActionNamed(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

QMenu* MenuNamed(QMenuBar* bar, const QString& title) {
    for (QAction* action : bar->actions()) {
        if (action->text() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

// The menu's viewer opens the menu's reader's file, says where it is while it
// is not there, and has the simulated instrument's file one click away; files
// opened by name are offered again under Open recent, newest first.
TEST(WindowFiles, OpenTheReadersFilesAndThoseOfLate) {
    QTemporaryDir folder;
    const std::string home = folder.filePath("home").toStdString();
    std::filesystem::create_directories(home + "/Documents/TeskVarnol/simulated");
    const Environment homeVariable("HOME", home);
    const Environment configVariable("XDG_CONFIG_HOME", std::nullopt);
    const Environment documentsVariable("XDG_DOCUMENTS_DIR", std::nullopt);
    ViewerWindow window;
    QMenu* file = MenuNamed(window.menuBar(), "&File");
    ASSERT_NE(file, nullptr);

    ActionNamed(file, "Open the reader's &data file")->trigger();
    const std::string data = home + "/Documents/TeskVarnol/U_data.txt";
    EXPECT_EQ(window.Source()->Path(), data);
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QString::fromStdString("No recording file at " + data +
                                     " yet; it is shown once there is. File > Open chooses "
                                     "another."));
    const std::string simulated = home + "/Documents/TeskVarnol/simulated/U_data.txt";
    std::ofstream(simulated, std::ios::binary) << "Time       t(C)        R(ohm)\r\r\n"
                                                  "08:00:00 +4.017     +1015.465\r\n";
    QSignalSpy loaded(window.Source(), &RecordingSource::loaded);
    ActionNamed(file, "Open the &simulated instrument's data file")->trigger();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(window.Source()->Path(), simulated);
    EXPECT_EQ(window.Recordings()->rowCount(), 1);

    // Relative names are kept and shown in full.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    window.Open("missing.txt");
    EXPECT_EQ(window.statusBar()->currentMessage(),
              folder.filePath("missing.txt") + " does not exist; it is shown once it does.");
    window.Open(simulated);
    QMenu* recent = ActionNamed(file, "Open &recent")->menu();
    emit recent->aboutToShow();
    ASSERT_GE(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[0]->text(), QString::fromStdString(simulated));
    EXPECT_EQ(recent->actions()[1]->text(), folder.filePath("missing.txt"));
    recent->actions()[1]->trigger();
    EXPECT_EQ(window.Source()->Path(), folder.filePath("missing.txt").toStdString());
    ActionNamed(recent, "&Clear the list")->trigger();
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_FALSE(recent->actions()[0]->isEnabled());
}

// Help > About says what the viewer is and its version.
TEST(WindowFiles, HelpSaysWhatTheViewerIs) {
    ViewerWindow window;
    QMenu* help = MenuNamed(window.menuBar(), "&Help");
    ASSERT_NE(help, nullptr);
    for (const auto& [item, said] : {std::pair{"&About", "teskvarnol-viewer " PROGRAM_VERSION},
                                     std::pair{"&Command line...", "--xlsx OUT"}}) {
        QString text;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                text = box->text();
            } else if (auto* shown = dialog->findChild<QPlainTextEdit*>()) {
                text = shown->toPlainText();
            }
            dialog->done(0);
        });
        QAction* action = ActionNamed(help, item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        EXPECT_TRUE(text.contains(said)) << item << ": " << text.toStdString();
    }
    EXPECT_NE(ActionNamed(help, "&User's guide"), nullptr);
}

// Pixels of a colour outside the rectangle.
int PixelsOutside(const QImage& image, const QRect& inside, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!inside.contains(x, y) && image.pixelColor(x, y) == colour) {
                ++count;
            }
        }
    }
    return count;
}

// A zoomed view with both cursors: the PNG is the plot as the window shows it,
// with the caption above; the SVG draws the same, its curves cut at the frame.
TEST(WindowFiles, PicturesShowTheZoomedPlotWithItsCursors) {
    QTemporaryDir folder;
    const QString path = folder.filePath("U_data.txt");
    std::ofstream(path.toStdString(), std::ios::binary) << StepRecording();
    ViewerWindow window;
    QSignalSpy loaded(window.Source(), &RecordingSource::loaded);
    window.Open(path.toStdString());
    ASSERT_TRUE(loaded.wait(5000));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PlotWidget* plot = window.Plot();
    PlotRange zoomed = plot->Range();
    zoomed.firstSecond = 10 * 3600 + 500;
    zoomed.lastSecond = 10 * 3600 + 700;
    plot->SetRange(zoomed);
    const QRect area = PlotRenderer::PlotArea(plot->rect());
    const auto xAt = [&](double second) {
        return area.left() +
               static_cast<int>((second - zoomed.firstSecond) /
                                (zoomed.lastSecond - zoomed.firstSecond) * area.width());
    };
    QTest::mouseClick(plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(xAt(10 * 3600 + 550), 100));
    QTest::mouseClick(plot, Qt::LeftButton, Qt::ShiftModifier, QPoint(xAt(10 * 3600 + 650), 100));
    ASSERT_TRUE(plot->Cursors()[0] && plot->Cursors()[1]);
    // Shift let go, as a user does, so that no later test clicks with it; and the
    // pointer off the plot, so that no cross-hair shows.
    QTest::keyRelease(plot, Qt::Key_Shift);
    QTest::mouseMove(&window, QPoint(1, 1));

    ASSERT_EQ(window.ExportImage(folder.filePath("plot.png")), ExportResult::Written);
    const QImage png = QImage(folder.filePath("plot.png")).convertToFormat(QImage::Format_RGB32);
    const QImage shown = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int band = png.height() - shown.height();
    ASSERT_GT(band, 0);
    // The window's figures of the view stand above the plot; the picture's in its caption.
    const int below = area.top() - 26;
    EXPECT_EQ(png.copy(0, band + below, shown.width(), shown.height() - below),
              shown.copy(0, below, shown.width(), shown.height() - below));

    ASSERT_EQ(window.ExportSvg(folder.filePath("plot.svg")), ExportResult::Written);
    QSvgRenderer svg(folder.filePath("plot.svg"));
    ASSERT_TRUE(svg.isValid());
    QImage drawn(png.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    // The curves, a pen's width around, stay inside the frame.
    const QRect frame = area.translated(0, band).adjusted(-2, -2, 2, 2);
    EXPECT_EQ(PixelsOutside(drawn, frame, PlotRenderer::kTemperatureColor), 0);
    EXPECT_EQ(PixelsOutside(drawn, frame, PlotRenderer::kOhmsColor), 0);
    // The cursors' lines and their box with its figures, where the PNG has them.
    for (const int x : {xAt(10 * 3600 + 550), xAt(10 * 3600 + 650)}) {
        EXPECT_EQ(drawn.pixelColor(x, band + area.center().y()),
                  png.pixelColor(x, band + area.center().y()));
        EXPECT_NE(png.pixelColor(x, band + area.center().y()), QColor(Qt::white));
    }
    QFile text(folder.filePath("plot.svg"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&text);
    QString texts;
    while (!xml.atEnd()) {
        // A line's text in runs of one font each.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text") {
            texts += xml.readElementText();
        }
    }
    for (const QString& line : plot->CursorsText().split('\n')) {
        EXPECT_TRUE(texts.contains(line)) << line.toStdString();
    }
}

} // namespace
