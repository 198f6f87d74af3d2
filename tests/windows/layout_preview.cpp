// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the main window layout with sample values and saves a PNG of it:
//   layout_preview [file.png [width height [x y w h]]]
//   layout_preview --empty file.png      the layout as created, without sample values
//   layout_preview --images file.png     every named image, four times its size
//   layout_preview --time-meters N       time N meter updates (90 segments, drawn at once)
#include "mainwindow/main_window_layout.h"
#include "widgets/named_image.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

using namespace vimbal;

// Fills the widgets that MainWindowUi creates with fixed sample text, selections and image names,
// so the saved PNG shows a populated window. The --empty mode skips it.
static void fillSample(MainWindowUi& ui) {
    ui.LabelVersion->setText("VER.1.20");
    ui.TextFieldInfo->setText("sample.prm is Loaded.");
    ui.ComboBoxGrp->selectItem(0);
    ui.TextFieldNum->setText("03");
    ui.TextFieldMax->setText("12");
    ui.ComboBoxInstName->setItems({"I01 Hand Drum", "I02 Steel Bell"});
    ui.ComboBoxInstName->selectItem(0);
    ui.ComboBoxEffectName->setItems({"E01 Reverb"});
    ui.ComboBoxEffectName->selectItem(0);
    for (QLineEdit* f : ui.TextFieldInstCollection)
        f->setText("50");
    ui.TextFieldInstMainIn->setText("C100/E0");
    ui.TextFieldInstMainTune->setText("+05");
    ui.TextFieldInstMainToneNo->setText("A4");
    ui.MatrixMainTune->selectCell(1);
    ui.TextFieldInstSubTune->setText("440");
    ui.TextFieldInstMainMute->setText("ON(50)");
    ui.ComboBoxInstMainOvt->setItems({"Natural"});
    ui.ComboBoxInstMainOvt->selectItem(0);
    ui.ComboBoxInstMainSC->setItems({"MScale"});
    ui.ComboBoxInstMainSC->selectItem(0);
    ui.ImageViewMainSC->setImageName("HatenaDwn");
    ui.ImageViewSubSC->setImageName("PUp");
    ui.ImageViewXtraSC->setImageName("Kv");
    const QStringList mix = {"PlusL", "UpRDwnL", "minus_minus", "PPlus", "PMinus", "minus_minus",
                             "MPlus", "MMinus",  "MPlus",       "MPlus", "MMinus"};
    // The eleven mix images go to PressureModeImageViewCollection slots 3 to 13. Slots 0 to 2 are
    // the Main, Sub and Xtra scale views, which were named one by one just above.
    for (int i = 0; i < 11; ++i)
        ui.PressureModeImageViewCollection[static_cast<std::size_t>(3 + i)]->setImageName(mix[i]);
    for (QLineEdit* f : ui.SliderNowValCollection)
        f->setText("C00");
    const QStringList categories = {"Green", "Yellow", "Red", "Transp"};
    const auto buttons = ui.categoryButtons();
    // Yellow and Transp buttons get a black title; Green and Red get a white one.
    for (int i = 0; i < 4; ++i) {
        auto* b = static_cast<ImageButton*>(buttons[static_cast<std::size_t>(i)]);
        b->setImageName(categories[i]);
        b->setTitleColor(i == 1 || i == 3 ? Qt::black : Qt::white);
    }
    const QStringList labels = {
        "Time",         "Pre Delay", "ER Dens",   "Rev Dens",  "HF Damp",   "Pan Spread",
        "ER Level",     "Rev Level", "Wet Level", "Dry Level", "PressMode", "PressSens",
        "PressAtck",    "PressRele", "Reverb Sw", "",          "FxMtrx",    "AmbienceType",
        "Ambience Lev", "Comp Sw",   "CompThrs",  "CompRatio", "CompKnee",  "CompAtck",
        "CompRele",     "CompGain"};
    // Every one of the 26 effect slots gets a label and the value "20", and its combo is hidden.
    // The loop below then turns a few slots into on/off combos.
    for (int s = 0; s < 26; ++s) {
        ui.LabelEffectCollection[static_cast<std::size_t>(s)]->setText(labels[s]);
        ui.ComboBoxEffectCollection[static_cast<std::size_t>(s)]->hide();
        ui.TextFieldEffectCollection[static_cast<std::size_t>(s)]->setText("20");
    }
    for (int s : {10, 14, 16, 17, 19, 21, 22}) {
        // A slot can hold a neighbour's field. For example, slots 16 and 17 hold TextField15,
        // whose tag is 15. Hiding only when the tag equals the slot keeps such a shared field
        // visible for the slot that owns it.
        if (ui.TextFieldEffectCollection[static_cast<std::size_t>(s)]->property("tag") == s) {
            ui.TextFieldEffectCollection[static_cast<std::size_t>(s)]->hide();
            ui.StepperEffectCollection[static_cast<std::size_t>(s)]->hide();
        }
        auto* c = ui.ComboBoxEffectCollection[static_cast<std::size_t>(s)];
        c->setItems({"OFF", "ON"});
        c->selectItem(1);
        c->show();
    }
    ui.UnitLabel0->setText("sec");
    ui.UnitLabel20->setText("dB");
    ui.TextFieldNote2->setText(" .8");
    ui.TextFieldNote2->show();
    ui.StepperNote2->show();
    ui.UnitLabel2->setText("/");
    // Narrows the slot 2 time row so that TextFieldNote2, shown above, fits beside its value.
    ui.setTimeNoteLayout(2, true);
    ui.TxtDlyTime1->setText("Time L");
    ui.TxtDlyTime2->setText("Time R");
    ui.TxtDlyTime3->setText("");
    ui.MatrixDlyTime2->selectCell(1);
    // One level per meter: segment j is lit while j < level. For example, level 9 on EdgeIn gives
    // segments 0 to 7 green, 8 yellow, and 9 to 14 transparent, all with the _v vertical images.
    const int levels[6] = {15, 9, 12, 4, 7, 0};
    const std::vector<ImageView*>* meters[6] = {
        &ui.CenterInIndicatorCollection,      &ui.EdgeInIndicatorCollection,
        &ui.LoutIndicatorCollection,          &ui.RoutIndicatorCollection,
        &ui.PressurePitchIndicatorCollection, &ui.PressureMuteIndicatorCollection};
    for (int m = 0; m < 6; ++m)
        for (int j = 0; j < 15; ++j) {
            const QString suffix = m < 2 ? "_v" : "";
            QString colour = j >= levels[m] ? "transp"
                             : j == 14      ? "red"
                             : j >= 8       ? "yellow"
                                            : "green";
            // The two pressure meters (m 4 and 5) show every lit segment green, with no yellow or
            // red.
            if (m >= 4 && j < levels[m])
                colour = "green";
            (*meters[m])[static_cast<std::size_t>(j)]->setImageName("peak_" + colour + suffix);
        }
    // A Reverb tone with 23 values: compressor switch on at 16, threshold at 17, ratio at 18 and
    // knee at 19. This gives the curve view something to draw in the preview.
    std::vector<std::int16_t> reverb(23, 0);
    reverb[16] = 1;
    reverb[17] = -200;
    reverb[18] = 12;
    reverb[19] = 1;
    ui.CompGraphView->updateCurve(1, reverb);
}

// Draws every named image into a grid of six columns of 200x110 cells, with its name under it.
// Returns 0 if the PNG was saved and 1 if not, which becomes the exit code. Rows round up: 13
// names give (13+5)/6 = 3 rows, 330 px high.
static int saveImageSheet(const QString& out) {
    const QStringList names = namedImageNames();
    const int columns = 6;
    const QSize cell(200, 110);
    QImage sheet(QSize(columns * cell.width(),
                       static_cast<int>((names.size() + columns - 1) / columns) * cell.height()),
                 QImage::Format_ARGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter painter(&sheet);
    for (int i = 0; i < names.size(); ++i) {
        const QPoint at((i % columns) * cell.width(), (i / columns) * cell.height());
        // The drawing size follows the image kind: vertical peak segments 72x32, other peak
        // segments 40x56, the four category colours 160x56, and everything else 160x80.
        QSize big = QSize(160, 80);
        if (names[i].startsWith("peak_"))
            big = names[i].endsWith("_v") ? QSize(72, 32) : QSize(40, 56);
        else if (names[i] == "Green" || names[i] == "Yellow" || names[i] == "Red" ||
                 names[i] == "Transp")
            big = QSize(160, 56);
        painter.drawPixmap(at + QPoint(20, 4), namedImagePixmap(names[i], big));
        painter.drawText(QRect(at + QPoint(0, 88), QSize(cell.width(), 20)), Qt::AlignCenter,
                         names[i]);
    }
    painter.end();
    return sheet.save(out) ? 0 : 1;
}

// What one sync tick costs the meters: every segment gets an image and the meters are drawn.
static int timeMeters(int ticks) {
    // A real window at full size is shown and its events processed first, so that the timed
    // repaints below draw actual widgets.
    QWidget window;
    MainWindowUi ui(&window);
    window.resize(1920, 1040);
    window.show();
    QApplication::processEvents();
    const auto segments = ui.meterSegments();
    QElapsedTimer clock;
    clock.start();
    for (int t = 0; t < ticks; ++t) {
        // Levels cycle 0 to 15, so the full range is covered every 16 ticks.
        const int level = t % 16; // a falling and rising reading lights different segments
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const int j = static_cast<int>(i % 15);
            // Treats the first 30 segments, the first two meters of 15 each, as vertical. The
            // index within a meter comes from i % 15.
            const bool vertical = i < 30;
            QString name = j >= level ? "peak_transp"
                           : j == 14  ? "peak_red"
                           : j >= 8   ? "peak_yellow"
                                      : "peak_green";
            static_cast<ImageView*>(segments[i])->setImageName(vertical ? name + "_v" : name);
        }
        // repaint() paints at once rather than queuing, so the drawing cost falls inside the timed
        // loop.
        for (SegmentMeter* m : {ui.CenterInMeter, ui.EdgeInMeter, ui.LoutMeter, ui.RoutMeter,
                                ui.PressurePitchMeter, ui.PressureMuteMeter})
            m->repaint();
    }
    // Nanoseconds to milliseconds, averaged. For example, 2,000,000,000 ns over 1000 ticks reports
    // 2.000 ms per tick.
    const double perTick = static_cast<double>(clock.nsecsElapsed()) / 1e6 / ticks;
    qInfo("%d ticks, %.3f ms per tick", ticks, perTick);
    return 0;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // PREVIEW_FONT_PT=11 shows the layout with a desktop's larger system font
    if (const int pt = qEnvironmentVariableIntValue("PREVIEW_FONT_PT"); pt > 0) {
        QFont f = QApplication::font();
        f.setPointSize(pt);
        QApplication::setFont(f);
    }
    // A mode is only read when at least two arguments follow the program name, because every mode
    // takes a value in argv[2].
    const QString mode = argc > 2 ? QString(argv[1]) : QString();
    if (mode == "--images")
        return saveImageSheet(QString::fromLocal8Bit(argv[2]));
    if (mode == "--time-meters")
        return timeMeters(QString(argv[2]).toInt());
    const bool empty = mode == "--empty";
    // --empty, or any other "--" option not handled above, is dropped by shifting argv. The rest
    // then reads as file, width, height. For example, "--empty a.png" leaves argc 2 with argv[1] =
    // a.png.
    if (empty || mode.startsWith("--")) {
        ++argv;
        --argc;
    }
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : "/tmp/vimbal_layout.png";
    const int width = argc > 2 ? QString(argv[2]).toInt() : 1920;
    const int height = argc > 3 ? QString(argv[3]).toInt() : 1040;
    QWidget window;
    window.setWindowTitle("Vimbal Editor");
    MainWindowUi ui(&window);
    if (!empty)
        fillSample(ui);
    window.resize(width, height);
    window.show();
    // Waits 300 ms so the shown window is laid out and painted before it is grabbed. The lambda
    // uses the shifted argc and argv by reference, so a crop needs seven values after the program
    // name: file, width, height, x, y, w, h.
    QTimer::singleShot(300, [&] {
        QRect area = window.rect(); // optional crop: x y w h after the size
        if (argc > 7)
            area = QRect(QString(argv[4]).toInt(), QString(argv[5]).toInt(),
                         QString(argv[6]).toInt(), QString(argv[7]).toInt());
        window.grab(area).save(out);
        qInfo("content %dx%d min %dx%d, saved %s", ui.content->sizeHint().width(),
              ui.content->sizeHint().height(), ui.content->minimumSizeHint().width(),
              ui.content->minimumSizeHint().height(), qPrintable(out));
        // Ends app.exec(), so main returns its result after the image is saved.
        app.quit();
    });
    return app.exec();
}
