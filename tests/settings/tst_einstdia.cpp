#include "../app/viewerfixture.h"
#include "../stream/testcamera.h"

#include "camhandel.h"
#include "commandsender.h"
#include "einstdia.h"
#include "owngraphscene.h"
#include "statusreceiver.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QTabWidget>
#include <QTranslator>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

// The settings dialog driven as a user drives it: clicks and keys on its widgets, with the
// viewer's tick run by the test.
class tst_EinstDia : public QObject {
    Q_OBJECT

private slots:
    void addModule_data();
    void addModule();
    void firstModuleIsHeard();
    void rename_data();
    void rename();
    void applyWritesSections();
    void applySaysWhenNotWritten();
    void removeAfterOkRename();
    void applyReconnects_data();
    void applyReconnects();
    void urlStaysWhileUnchanged();
    void cameraAddress_data();
    void cameraAddress();
    void order_data();
    void order();
    void camCBox_data();
    void camCBox();
    void gridHint_data();
    void gridHint();
    void pageFollowsCurrentCamera_data();
    void pageFollowsCurrentCamera();
    void intercomPopup_data();
    void intercomPopup();
    void numberRules_data();
    void numberRules();
    void sizeFieldsShowWidthAndHeight();
    void refusedTexts_data();
    void refusedTexts();
    void emptiedComboChangesNothing_data();
    void emptiedComboChangesNothing();
    void ownPopupWindowRules();
    void okWithoutApplyKeepsFile();
    void systemSwitches_data();
    void systemSwitches();
    void continuousRecordingStartsCamera();
    void buttonLabels_data();
    void buttonLabels();
    void hidingKeepsRequests_data();
    void hidingKeepsRequests();
    void languageSwitch();
    void forgetCertificate();
    void subStream_data();
    void subStream();

private:
    struct session {
        viewerFixture fixture;
        std::unique_ptr<ownCam> viewer;
        EinstDia *dialog = nullptr;

        template <typename T> T *w(const char *name) const
        {
            T *found = dialog->findChild<T *>(QLatin1String(name));
            if (!found)
                qFatal("no widget %s", name);
            return found;
        }
        camData *cam(int i) const { return viewer->state().cameras().at(i); }
        void tick(int count = 1) const { viewerFixture::tick(*viewer, count); }
        // Near the left edge: check boxes and radio buttons take clicks on their box and text only.
        void click(const char *name) const
        {
            QAbstractButton *button = w<QAbstractButton>(name);
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        }
        // A line edit, or a spin box's.
        QLineEdit *edit(const char *name) const
        {
            QWidget *found = w<QWidget>(name);
            auto *line = qobject_cast<QLineEdit *>(found);
            return line ? line : found->findChild<QLineEdit *>();
        }
        void type(const char *name, const QString &text) const
        {
            QLineEdit *edit = this->edit(name);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, text);
        }
        QString text(const char *name) const { return edit(name)->text(); }
        // The message box the dialog has open, if any.
        QMessageBox *box() const
        {
            for (QMessageBox *b : dialog->findChildren<QMessageBox *>()) {
                if (b->isVisible())
                    return b;
            }
            return nullptr;
        }
        QString answer(QMessageBox::StandardButton button) const
        {
            QMessageBox *b = box();
            if (!b)
                return QString();
            const QString shown = b->text();
            b->button(button)->click();
            return shown;
        }
    };

    // A viewer on `modules` loopback modules with its settings dialog open, after the first tick.
    // Auto-hide keeps the main window hidden (unless `window` says otherwise): nothing shows it,
    // so no stream starts and no move of the window refills the geometry fields.
    static void open(session &s, int modules, const QString &window = {}, const QString &system = {},
                     const QString &moduleExtra = {})
    {
        s.fixture.writeIni(modules, window + QStringLiteral("Autohide=1\n"), system, moduleExtra);
        s.viewer = s.fixture.start();
        s.dialog = s.viewer->settingsDialog();
        s.tick();
        s.viewer->einstellFun();
        QVERIFY(QTest::qWaitForWindowExposed(s.dialog));
    }

    static QString sectionOf(int i) { return QStringLiteral("[Cam %1_127.0.0.%2]").arg(i).arg(2 + i); }
};

// ---------------------------------------------------------------- modules

void tst_EinstDia::addModule_data()
{
    QTest::addColumn<int>("modules");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("section");  // empty: refused
    QTest::addColumn<QString>("sipAddress");
    QTest::addColumn<QString>("sipName");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("standard edition") << 2 << QString() << "Standard CAM_192.168.1.180" << "192.168.1.200"
                                      << "Standard SIP" << QString();
    QTest::newRow("TORVA edition") << 1 << "FaVers=1\n" << "HRM-410 Default_192.168.0.200" << "192.168.0.210"
                                   << "HSM-410 Default" << QString();
    QTest::newRow("twenty modules") << 20 << QString() << QString() << QString() << QString()
                                    << "Es können höchstens 20 Module angelegt werden.";
}

// Adding fills the page before the module exists: that must not touch the module shown before.
void tst_EinstDia::addModule()
{
    QFETCH(int, modules);
    QFETCH(QString, system);
    QFETCH(QString, section);
    QFETCH(QString, sipAddress);
    QFETCH(QString, sipName);
    QFETCH(QString, refusal);
    session s;
    open(s, modules, {}, system, QStringLiteral("CAM_tuer=3\nCAM_light=4\nSIP_tuer=1\n"));
    camData *before = s.viewer->state().currentCamera();

    // A module that cannot be made is refused before the user is asked to go on.
    s.click("neuPB");
    if (!refusal.isEmpty()) {
        QCOMPARE(s.answer(QMessageBox::Ok), refusal);
        s.tick();
        QCOMPARE(s.viewer->state().cameras().size(), modules);
        return;
    }
    QCOMPARE(s.answer(QMessageBox::Ok),
             QStringLiteral("Standard-Modul wird angelegt.\nBitte die Standard-Werte anpassen und übernehmen"));
    s.tick();
    QCOMPARE(s.viewer->state().cameras().size(), modules + 1);
    camData *added = s.viewer->state().cameras().last();
    QCOMPARE(s.dialog->pageCamera(), added);
    QCOMPARE(s.w<QLabel>("sipZuCamL")->text(), QStringLiteral("Sprechstelle: ") + sipName);
    QCOMPARE(before->camModule.CAM_tuer, 3);
    QCOMPARE(before->camModule.CAM_light, 4);
    QCOMPARE(before->sipModuleRec.SIP_tuer, 1);

    s.tick();
    // Not in the file before the user applies it.
    QVERIFY(!s.fixture.readIni().contains(section));
    s.click("anwPB");
    s.tick();
    const QString ini = s.fixture.readIni();
    QVERIFY2(ini.contains(QLatin1Char('[') + section + QStringLiteral("]\ncamName=")), qPrintable(ini));
    QCOMPARE(added->sipModuleRec.SIP_IP, sipAddress);
    QCOMPARE(added->camModule.CAM_User, QStringLiteral("admin"));
    QCOMPARE(added->camModule.CAM_Password, QStringLiteral("4711"));
    QCOMPARE(added->camModule.Relais_timeCAM, 2);
    QCOMPARE(added->sipModuleRec.Relais_timeSIP, 3);
    QCOMPARE(added->camModule.stopTimeBeweg, 3);
    QCOMPARE(added->camModule.CAM_popup, 0);
    QCOMPARE(added->sipModuleRec.SIP_popup, 0);
    QCOMPARE(added->sipModuleRec.SIP_Callee, QStringLiteral("100,200"));
    QVERIFY(ini.contains(QStringLiteral("CAM_light=4\nCAM_tuer=3\n")));

    s.click("neuPB");
    QCOMPARE(s.answer(QMessageBox::Ok), QStringLiteral("Das Standard-Modul konnte nicht angelegt werden.\n"
                                                       "Ein Modul mit gleichem Namen existiert bereits."));
    s.tick();
    QCOMPARE(s.viewer->state().cameras().size(), modules + 1);
}

// Without modules at the start the status sockets listen on no module's port; the first module
// added must be heard at once, not after a restart.
void tst_EinstDia::firstModuleIsHeard()
{
    session s;
    open(s, 0);
    const auto ports = [&] {
        QList<int> bound;
        for (const statusReceiver *receiver : s.viewer->findChildren<statusReceiver *>())
            bound.append(receiver->localPort());
        std::sort(bound.begin(), bound.end());
        return bound;
    };
    QCOMPARE(ports(), (QList<int>{65535, 65535}));
    // Without a module only "CAM hinzufügen" can be used.
    const auto usable = [&] {
        QStringList names;
        for (const char *name : {"modNameE", "camLoeschPB", "saveBildPB", "relTimeE", "modSipNameE", "neuPB"}) {
            if (s.w<QWidget>(name)->isEnabled())
                names.append(QLatin1String(name));
        }
        return names;
    };
    QCOMPARE(usable(), QStringList{"neuPB"});
    s.click("neuPB");
    s.answer(QMessageBox::Ok);
    s.tick();
    QCOMPARE(s.viewer->state().cameras().size(), 1);
    QCOMPARE(ports(), (QList<int>{5000, 8112}));
    QCOMPARE(usable(), (QStringList{"modNameE", "camLoeschPB", "saveBildPB", "relTimeE", "modSipNameE", "neuPB"}));
    QCOMPARE(s.w<QLabel>("sipZuCamL")->text(), QStringLiteral("Sprechstelle: Standard SIP"));
}

void tst_EinstDia::rename_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("refused");
    QTest::newRow("own name") << "Cam 0" << "anwPB" << false;
    QTest::newRow("new name") << "Einfahrt" << "anwPB" << false;
    QTest::newRow("new name with outer blanks") << "  Einfahrt " << "anwPB" << false;
    QTest::newRow("name of another module") << "Cam 1" << "anwPB" << true;
    QTest::newRow("name of another module with outer blanks") << " Cam 1  " << "anwPB" << true;
    // Two sections of one name would lose the second module at the next start.
    QTest::newRow("name of another module, OK") << "Cam 1" << "okPB" << true;
}

void tst_EinstDia::rename()
{
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(bool, refused);
    session s;
    open(s, 2);
    s.viewer->state().requests().selectCameraIndex = 0;
    s.tick();
    QCOMPARE(s.text("modNameE"), QStringLiteral("Cam 0"));
    const QString fileBefore = s.fixture.readIni();

    s.type("modNameE", name);
    s.click(button.toLatin1().constData());
    s.tick();
    if (refused) {
        QCOMPARE(s.answer(QMessageBox::Ok), QStringLiteral("Das Modul konnte nicht umbenannt werden.\n"
                                                           "Ein Modul mit gleichem Namen existiert bereits."));
        // Apply shows the stored values again; OK leaves the page for the user to mend.
        QCOMPARE(s.text("modNameE"), button == QLatin1String("okPB") ? name : QStringLiteral("Cam 0"));
        QCOMPARE(s.cam(0)->camModule.camName, QStringLiteral("Cam 0"));
        QCOMPARE(s.fixture.readIni(), fileBefore);
        return;
    }
    QCOMPARE(s.box(), nullptr);
    QCOMPARE(s.cam(0)->camModule.camName, name.trimmed());
    QCOMPARE(s.text("modNameE"), name.trimmed());
    QVERIFY(s.fixture.readIni().contains(QStringLiteral("[%1_127.0.0.2]\ncamName=%1\n").arg(name.trimmed())));
}

// The file after Apply: a renamed section under its new name, a removed one gone, the rest kept.
void tst_EinstDia::applyWritesSections()
{
    session s;
    open(s, 3);
    s.viewer->state().requests().selectCameraIndex = 1;
    s.tick();
    s.type("modNameE", QStringLiteral("Einfahrt"));
    s.type("modSipNameE", QStringLiteral("Pforte"));
    s.click("anwPB");
    s.tick();
    QCOMPARE(s.w<QLabel>("sipZuCamL")->text(), QStringLiteral("Sprechstelle: Pforte"));
    QString ini = s.fixture.readIni();
    QVERIFY(ini.contains(QStringLiteral("[Einfahrt_127.0.0.3]\ncamName=Einfahrt\nIP=127.0.0.3\n")));
    QVERIFY(!ini.contains(sectionOf(1)));

    s.viewer->state().requests().selectCameraIndex = 2;
    s.tick();
    camData *removed = s.cam(2);
    s.click("camLoeschPB");
    QCOMPARE(s.answer(QMessageBox::Yes), QStringLiteral("Wollen Sie die Kamera \"Cam 2\" wirklich entfernen?"));
    s.tick();
    QCOMPARE(s.viewer->state().cameras().size(), 2);
    QVERIFY(!s.viewer->state().cameras().contains(removed));
    QVERIFY(s.dialog->pageCamera() != removed && s.viewer->state().currentCamera() != removed);
    ini = s.fixture.readIni();
    QVERIFY(!ini.contains(sectionOf(2)));
    QVERIFY(ini.indexOf(sectionOf(0)) < ini.indexOf(QStringLiteral("[Einfahrt_127.0.0.3]")));

    // No is the default: the question answered with Escape keeps the module.
    s.click("camLoeschPB");
    QTest::keyClick(s.box(), Qt::Key_Escape);
    s.tick();
    QCOMPARE(s.viewer->state().cameras().size(), 2);
}

// Apply that cannot write the file says so instead of failing silently.
void tst_EinstDia::applySaysWhenNotWritten()
{
    session s;
    open(s, 1);
    QVERIFY(s.fixture.dir.remove());
    s.click("anwPB");
    s.tick();
    QCOMPARE(s.answer(QMessageBox::Ok), QStringLiteral("Die Einstellungen konnten nicht in die Datei\n\"%1\"\n"
                                                       "geschrieben werden.")
                                            .arg(s.fixture.iniPath()));
}

// OK renames in memory only; the module's section in the store still carries the old name. The
// removal must take it out of the file all the same.
void tst_EinstDia::removeAfterOkRename()
{
    session s;
    open(s, 3);
    s.viewer->state().requests().selectCameraIndex = 1;
    s.tick();
    s.type("modNameE", QStringLiteral("Neu"));
    s.click("okPB");
    QVERIFY(!s.dialog->isVisible());
    s.viewer->einstellFun();
    s.click("camLoeschPB");
    s.answer(QMessageBox::Yes);
    s.tick();
    const QString ini = s.fixture.readIni();
    QVERIFY(!ini.contains(QStringLiteral("Neu")));
    QVERIFY(!ini.contains(sectionOf(1)));
    QVERIFY(ini.contains(sectionOf(0)) && ini.contains(sectionOf(2)));
    QCOMPARE(s.viewer->state().cameras().size(), 2);
}

void tst_EinstDia::applyReconnects_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("first");  // pressed before "Übernehmen", if anything
    QTest::addColumn<bool>("reconnects");
    QTest::newRow("camera address") << "ipAdrE" << "127.0.0.9" << "" << true;
    // OK stores without applying; "Übernehmen" after it still has to move the stream.
    QTest::newRow("camera address, OK first") << "ipAdrE" << "127.0.0.9" << "okPB" << true;
    QTest::newRow("password, OK first") << "paswE" << "geheim" << "okPB" << true;
    QTest::newRow("user") << "UsNameE" << "pforte" << "" << true;
    // A recording on the stream would be cut for nothing.
    QTest::newRow("name") << "modNameE" << "Einfahrt" << "" << false;
    QTest::newRow("station address, OK first") << "ipSipAdrE" << "127.0.1.9" << "okPB" << false;
}

void tst_EinstDia::applyReconnects()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, first);
    QFETCH(bool, reconnects);
    cameraStub camera;
    camera.picture = solidJpeg(QSize(64, 48), Qt::blue);
    if (!camera.listen(QHostAddress(QStringLiteral("127.0.0.9")), 80))
        QSKIP("port 80 on loopback is not free to this user (run the tests in their namespace)");
    session s;
    open(s, 1);
    s.type(field.toLatin1().constData(), value);
    if (!first.isEmpty()) {
        s.click(first.toLatin1().constData());
        QVERIFY(!s.dialog->isVisible());
        s.viewer->einstellFun();
    }
    s.click("anwPB");
    s.tick();
    // Hidden, the viewer had not connected; only a reconnect starts a connection.
    QCOMPARE(s.cam(0)->state() != camData::connectionState::unconnected, reconnects);
    if (field == QLatin1String("ipAdrE")) {
        QTRY_VERIFY(camera.paths.contains("/mjpg/video.mjpg"));
        QVERIFY(s.fixture.readIni().contains(QStringLiteral("[Cam 0_127.0.0.9]\ncamName=Cam 0\nIP=127.0.0.9\n")));
    }
    // The door command leaves for the station the page names, as the panel's door button sends it.
    const sipModule &door = s.cam(0)->sipModuleRec;
    QUdpSocket station;
    const bool moved = field == QLatin1String("ipSipAdrE");
    QVERIFY(station.bind(QHostAddress(moved ? value : QStringLiteral("127.0.1.2")), quint16(door.UDP_Contrl_SIP)));
    const QHostAddress own(QStringLiteral("127.0.0.1"));
    commandSender sender(&own);
    sender.sendRelay(1, door);
    QTRY_VERIFY(station.hasPendingDatagrams());
}

void tst_EinstDia::urlStaysWhileUnchanged()
{
    const QString url = QStringLiteral("http://127.0.0.5:8080/video");
    session s;
    s.fixture.writeText(QStringLiteral("\n[Window]\nAutohide=1\n\n[System]\nHideStartEn=0\n\n[Tor_%1]\ncamName=Tor\n"
                                       "URL=%1\nsipName=Tuer\nSIP_IP=127.0.1.5\n").arg(url));
    s.viewer = s.fixture.start();
    s.dialog = s.viewer->settingsDialog();
    s.tick();
    s.viewer->einstellFun();
    QCOMPARE(s.text("ipAdrE"), url);
    s.type("UsNameE", QStringLiteral("pforte"));
    s.click("okPB");
    QCOMPARE(s.box(), nullptr);
    QCOMPARE(s.cam(0)->camModule.URL, url);
    QCOMPARE(s.cam(0)->camModule.CAM_User, QStringLiteral("pforte"));
}

void tst_EinstDia::cameraAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("IPv4 address") << "127.0.0.9" << "" << "127.0.0.9" << "admin" << "";
    QTest::newRow("RTSP URL") << "rtsp://127.0.0.9:8554/stream" << "rtsp://127.0.0.9:8554/stream" << "" << "admin"
                              << "";
    QTest::newRow("HTTPS URL") << "https://127.0.0.9/mjpg/video.mjpg" << "https://127.0.0.9/mjpg/video.mjpg" << ""
                               << "admin" << "";
    QTest::newRow("RTSP over TLS, scheme in capitals") << "RTSPS://127.0.0.9/live" << "RTSPS://127.0.0.9/live" << ""
                                                       << "admin" << "";
    // The login leaves the URL, decoded, for the user and password fields.
    QTest::newRow("login in the URL") << "rtsp://pf%C3%B6rtner:ge%3Aheim@127.0.0.9/live" << "rtsp://127.0.0.9/live"
                                      << "" << "pförtner" << "ge:heim";
}

// The address field takes an address or the URL of any stream the viewer reads, typed as a user
// types; each lands where the file keeps it.
void tst_EinstDia::cameraAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, url);
    QFETCH(QString, ip);
    QFETCH(QString, user);
    QFETCH(QString, password);
    session s;
    open(s, 1, {}, {}, QStringLiteral("CAM_User=admin\n"));
    s.type("ipAdrE", typed);
    QCOMPARE(s.text("ipAdrE"), typed);
    const QLineEdit *field = s.w<QLineEdit>("ipAdrE");
    QVERIFY(field->width() - 8 >= field->fontMetrics().horizontalAdvance(typed));
    s.click("anwPB");
    s.tick();
    QCOMPARE(s.box(), nullptr);
    const cameraModule &stored = s.cam(0)->camModule;
    QCOMPARE(stored.URL, url);
    QCOMPARE(stored.IP, ip);
    QCOMPARE(stored.CAM_User, user);
    QCOMPARE(stored.CAM_Password, password);
    QCOMPARE(s.text("ipAdrE"), url.isEmpty() ? ip : url);
    QCOMPARE(s.text("UsNameE"), user);
    const QString ini = s.fixture.readIni();
    QVERIFY2(ini.contains(QStringLiteral("\n[Cam 0_%1]\n").arg(url.isEmpty() ? ip : url)), qPrintable(ini));
    QVERIFY2(!ini.contains(QLatin1String("@127.0.0.9")), qPrintable(ini));
}

void tst_EinstDia::order_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("order");
    const QStringList unchanged{"Zeta", "Alpha", "Mitte"};
    QTest::newRow("up on the first row") << 0 << "moveUpTB" << unchanged;
    QTest::newRow("down on the last row") << 2 << "moveDownTB" << unchanged;
    QTest::newRow("nothing selected") << -1 << "moveDownTB" << unchanged;
    QTest::newRow("up on the last row") << 2 << "moveUpTB" << QStringList{"Zeta", "Mitte", "Alpha"};
    QTest::newRow("down on the first row") << 0 << "moveDownTB" << QStringList{"Alpha", "Zeta", "Mitte"};
    QTest::newRow("by name") << 1 << "sortAbcTB" << QStringList{"Alpha", "Mitte", "Zeta"};
}

void tst_EinstDia::order()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(QStringList, order);
    session s;
    QString text = QStringLiteral("\n[Window]\nAutohide=1\n\n[System]\nHideStartEn=0\n");
    const QStringList names{"Zeta", "Alpha", "Mitte"};
    for (int i = 0; i < names.size(); ++i)
        text += QStringLiteral("\n[%1_127.0.0.%2]\ncamName=%1\nIP=127.0.0.%2\nsipName=S%2\nSIP_IP=127.0.1.%2\n")
                    .arg(names.at(i)).arg(2 + i);
    s.fixture.writeText(text);
    s.viewer = s.fixture.start();
    s.dialog = s.viewer->settingsDialog();
    s.tick();
    s.viewer->einstellFun();
    auto *table = s.w<QTableWidget>("sortTW");
    // Whole rows, no half one at the bottom.
    QCOMPARE(table->viewport()->height() % table->verticalHeader()->defaultSectionSize(), 0);
    QVERIFY(table->viewport()->height() >= 3 * table->verticalHeader()->defaultSectionSize());
    if (row >= 0)
        table->selectRow(row);
    s.click(button.toLatin1().constData());
    s.tick(3);

    QStringList now;
    QStringList shown;
    for (int i = 0; i < s.viewer->state().cameras().size(); ++i) {
        now.append(s.cam(i)->camModule.camName);
        shown.append(table->item(i, 1)->text());
        QCOMPARE(table->item(i, 0)->text(), QString::number(i + 1));
    }
    QCOMPARE(now, order);
    QCOMPARE(shown, order);
    // Saving writes the sections in the new order.
    s.click("anwPB");
    s.tick();
    const QString ini = s.fixture.readIni();
    QVERIFY(ini.indexOf(QLatin1Char('[') + order.at(0)) < ini.indexOf(QLatin1Char('[') + order.at(1)));
    QVERIFY(ini.indexOf(QLatin1Char('[') + order.at(1)) < ini.indexOf(QLatin1Char('[') + order.at(2)));
}

void tst_EinstDia::camCBox_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("set by the program") << false;
    QTest::newRow("chosen with the keyboard") << true;
}

// Only the user's choice selects another module; the program fills the box without switching.
void tst_EinstDia::camCBox()
{
    QFETCH(bool, byKeyboard);
    session s;
    open(s, 3);
    s.viewer->state().requests().selectCameraIndex = 0;
    s.tick();
    auto *box = s.w<QComboBox>("camCBox");
    QCOMPARE(box->count(), 3);
    if (byKeyboard)
        QTest::keyClick(box, Qt::Key_Down);
    else
        box->setCurrentIndex(1);
    s.tick();
    const int expected = byKeyboard ? 1 : 0;
    QCOMPARE(s.viewer->state().currentIndex(), expected);
    QCOMPARE(s.dialog->pageCamera(), s.cam(expected));
    QCOMPARE(s.text("modNameE"), QStringLiteral("Cam %1").arg(expected));
}

void tst_EinstDia::gridHint_data()
{
    QTest::addColumn<int>("modules");
    QTest::addColumn<QString>("rows");     // typed into the field; empty: as stored (2 × 2)
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("hint");     // empty: none shown
    QTest::newRow("four in 2 × 2") << 4 << "" << "" << "";
    QTest::newRow("a fifth in 2 × 2") << 5 << "" << ""
                                      << "Das Raster zeigt 4 von 5 Modulen, nicht zu sehen: Cam 4. Bitte Reihen "
                                         "oder Spalten erhöhen.";
    QTest::newRow("a row more typed") << 5 << "3" << "" << "";
    QTest::newRow("one tile typed") << 3 << "1" << "1"
                                    << "Das Raster zeigt 1 von 3 Modulen, nicht zu sehen: Cam 1, Cam 2. Bitte "
                                       "Reihen oder Spalten erhöhen.";
}

// A module beyond rows × columns has its tile below the window: the page says which.
void tst_EinstDia::gridHint()
{
    QFETCH(int, modules);
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(QString, hint);
    session s;
    open(s, modules, QStringLiteral("nPicCol=2\nnPicRow=2\n"));
    if (!rows.isEmpty())
        s.type("reiheE", rows);
    if (!columns.isEmpty())
        s.type("spalE", columns);
    const QLabel *label = s.w<QLabel>("gridHintL");
    QCOMPARE(label->isHidden(), hint.isEmpty());
    if (!hint.isEmpty())
        QCOMPARE(label->text(), hint);
}

void tst_EinstDia::pageFollowsCurrentCamera_data()
{
    QTest::addColumn<bool>("keep");  // the answer to the question about the edits
    QTest::newRow("edits stored into their module") << true;
    QTest::newRow("edits given up") << false;
}

// The grid or a door call may make another camera current while the page is open: the page then
// shows that camera, once the user has said what becomes of the edits not yet stored; what the
// user does afterwards goes into the camera the page shows.
void tst_EinstDia::pageFollowsCurrentCamera()
{
    QFETCH(bool, keep);
    session s;
    open(s, 2, QStringLiteral("Auto_Popup=1\n"));
    s.viewer->state().requests().selectCameraIndex = 0;
    s.tick();
    s.type("modNameE", QStringLiteral("Halb getippt"));
    s.viewer->state().makeCurrent(1);
    s.viewer->scene()->currentChanged = true;
    s.tick();
    QCOMPARE(s.text("modNameE"), QStringLiteral("Halb getippt"));
    QCOMPARE(s.answer(keep ? QMessageBox::Yes : QMessageBox::No),
             QStringLiteral("Die Änderungen am Modul \"Cam 0\" sind noch nicht gespeichert.\n"
                            "Sollen sie gespeichert werden?"));
    QCOMPARE(s.text("modNameE"), QStringLiteral("Cam 1"));
    QCOMPARE(s.cam(0)->camModule.camName, keep ? QStringLiteral("Halb getippt") : QStringLiteral("Cam 0"));
    s.click("io2RB");
    s.type("modNameE", QStringLiteral("Hof"));
    s.click("okPB");
    QCOMPARE(s.cam(0)->camModule.CAM_popup, 3);
    QCOMPARE(s.cam(1)->camModule.camName, QStringLiteral("Hof"));
    QCOMPARE(s.cam(1)->camModule.CAM_popup, 4);
}

// ---------------------------------------------------------------- fields

void tst_EinstDia::intercomPopup_data()
{
    QTest::addColumn<QStringList>("clicked");  // boxes clicked, starting from all three ticked
    QTest::addColumn<int>("popup");
    QTest::newRow("all off") << QStringList{"rufAufbauCB", "RufEinCB", "rufAktivCB"} << 0;
    QTest::newRow("conversation only") << QStringList{"rufAufbauCB", "RufEinCB"} << 4;
    QTest::newRow("conversation off") << QStringList{"rufAktivCB"} << 3;
    QTest::newRow("calling off") << QStringList{"rufAufbauCB"} << 5;
}

void tst_EinstDia::intercomPopup()
{
    QFETCH(QStringList, clicked);
    QFETCH(int, popup);
    session s;
    open(s, 1, QStringLiteral("Auto_Popup=1\n"), {}, QStringLiteral("SIP_popup=7\n"));
    for (const QString &box : clicked)
        s.click(box.toLatin1().constData());
    QCOMPARE(s.cam(0)->sipModuleRec.SIP_popup, popup);
    s.click("anwPB");
    s.tick();
    QCOMPARE(s.cam(0)->sipModuleRec.SIP_popup, popup);
    QVERIFY(s.fixture.readIni().contains(QStringLiteral("\nSIP_popup=%1\n").arg(popup)));
}

void tst_EinstDia::numberRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("line");  // in the file after Apply
    QTest::addColumn<QString>("said");  // the line of the message about a replaced value

    const QString none;
    QTest::newRow("columns 0") << "spalE" << "0" << "1" << "nPicCol=1"
                               << "\"Spalte(n)\": 0 liegt nicht zwischen 1 und 10, verwendet wird 1.";
    QTest::newRow("rows 11") << "reiheE" << "11" << "1" << "nPicRow=1"
                             << "\"Reihe(n)\": 11 liegt nicht zwischen 1 und 10, verwendet wird 1.";
    QTest::newRow("rows 4") << "reiheE" << "4" << "4" << "nPicRow=4" << none;
    QTest::newRow("width 2500") << "wideE" << "2500" << "0" << "width=0.0"
                                << "\"Größe (Breite,Höhe)\": 2500 liegt nicht zwischen 0 und 2000, verwendet wird 0.";
    QTest::newRow("time-out 1001") << "autoMinE" << "1001" << "0" << "Timeout=0"
                                   << "\"Auto-Minimieren\": 1001 liegt nicht zwischen 0 und 1000, verwendet wird 0.";
    QTest::newRow("time-out not a number") << "autoMinE" << "bald" << "bald" << "Timeout=5" << none;
    QTest::newRow("door pulse 255") << "relTimeE" << "255" << "255" << "Relais_timeCAM=255" << none;
    QTest::newRow("door pulse 256") << "relTimeE" << "256" << "1" << "Relais_timeCAM=1"
                                    << "\"IO.1 (Tür) Dauer\": 256 liegt nicht zwischen 1 und 255, verwendet wird 1.";
    QTest::newRow("door pulse 0") << "relTimeE" << "0" << "1" << "Relais_timeCAM=1"
                                  << "\"IO.1 (Tür) Dauer\": 0 liegt nicht zwischen 1 und 255, verwendet wird 1.";
    QTest::newRow("light pulse 300") << "relTimeIE" << "300" << "1" << "Relais_timeCAMI=1"
                                     << "\"IO.2 (Licht) Dauer\": 300 liegt nicht zwischen 1 und 255, verwendet wird 1.";
    QTest::newRow("intercom door pulse 999")
        << "relSipTimeE" << "999" << "1" << "Relais_timeSIP=1"
        << "\"Relais 1 (Tür) Dauer\": 999 liegt nicht zwischen 1 und 255, verwendet wird 1.";
    QTest::newRow("intercom light pulse 30") << "relSipTimeIE" << "30" << "30" << "Relais_timeSIPI=30" << none;
    QTest::newRow("picture rate 0") << "n_speichE" << "0" << "1" << "n_Bild_Freq=1"
                                    << "\"Bildrate\": 0 liegt nicht zwischen 1 und 1000, verwendet wird 1.";
    QTest::newRow("motion stop 5001") << "stopSecE" << "5001" << "0" << "stopTimeBeweg=0"
                                      << "\"Starten bei Bewegung und stoppen nach Sekunden\": 5001 liegt nicht "
                                         "zwischen 0 und 5000, verwendet wird 0.";
    // The file always gets the door station's standard ports: the fields cannot be edited.
    QTest::newRow("door station status port") << "dxSipUdpStE" << "9000" << "8112" << "UDP_Status_SIP=8112" << none;
    QTest::newRow("history days") << "historyDaysSB" << "30" << "30" << "HistoryDays=30" << none;
    QTest::newRow("history pictures") << "historyMbSB" << "2000" << "2000" << "HistoryMB=2000" << none;
}

void tst_EinstDia::numberRules()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, line);
    QFETCH(QString, said);
    session s;
    // Pop-up and automatic recording on, so that their fields can be edited.
    open(s, 1, QStringLiteral("Timeout=5\nAuto_Popup=1\n"), QStringLiteral("BildAllSaveEn=1\n"));
    const QByteArray name = field.toLatin1();
    s.type(name.constData(), typed);
    s.click("anwPB");
    s.tick();
    QCOMPARE(s.answer(QMessageBox::Ok),
             said.isEmpty() ? QString() : QStringLiteral("Werte außerhalb ihres Bereichs wurden ersetzt:\n") + said);
    QCOMPARE(s.text(name.constData()), shown);
    const QString ini = s.fixture.readIni();
    QVERIFY2(ini.contains(QLatin1Char('\n') + line + QLatin1Char('\n')), qPrintable(ini));
}

// The size fields hold the width and height that are stored, so OK after OK changes nothing.
void tst_EinstDia::sizeFieldsShowWidthAndHeight()
{
    session s;
    open(s, 1);
    QCOMPARE(s.text("pos0xE"), QStringLiteral("30"));
    QCOMPARE(s.text("wideE"), QStringLiteral("640"));
    QCOMPARE(s.text("highE"), QStringLiteral("480"));
    for (int i = 0; i < 2; ++i) {
        s.viewer->einstellFun();
        s.click("okPB");
    }
    QCOMPARE(s.viewer->state().settings().width, 640.0);
    QCOMPARE(s.viewer->state().settings().height, 480.0);
}

void tst_EinstDia::refusedTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");  // false: pasted (a line edit keeps line breaks then)
    QTest::addColumn<QString>("message");

    const QString forbidden = QStringLiteral("darf keines der Zeichen [ ] = / \\ und keine Steuerzeichen enthalten.");
    QTest::newRow("empty name") << "modNameE" << "" << true << "\"Modul-Name\" darf nicht leer sein.";
    QTest::newRow("name of blanks") << "modSipNameE" << "   " << true << "\"Modul-Name\" darf nicht leer sein.";
    // The file is Latin-1: anything else would come back as "?".
    const QString lost = QStringLiteral(" enthält Zeichen, die die Einstellungsdatei nicht speichern kann (\"%1\"). "
                                        "Bitte nur Buchstaben, Ziffern und Zeichen der westeuropäischen Tastatur "
                                        "verwenden.");
    QTest::newRow("Cyrillic name") << "modNameE" << "Вход Ост" << false << "\"Modul-Name\"" + lost.arg("В");
    QTest::newRow("Cyrillic user") << "UsSipNameE" << "админ" << false << "\"Benutzername\"" + lost.arg("а");
    QTest::newRow("callee beyond Latin-1") << "nrRufzielE" << "100,٢٠٠" << false
                                           << "\"PopUp bei Zielrufnummer\"" + lost.arg("٢");
    QTest::newRow("picture folder") << "dirCAMbildE" << "/srv/Тор" << false << "\"Verzeichnis\"" + lost.arg("Т");
    QTest::newRow("euro in the button text") << "stTasteTxE" << "Tür auf €5" << false
                                             << "\"Beschriftung Steuertasten\"" + lost.arg("€");
    QTest::newRow("sound file") << "audioEffE" << "/snd/🔔.wav" << false << "\"Audio-Effekte\"" + lost.arg("🔔");
    QTest::newRow("bracket") << "modNameE" << "Tor [Ost]" << true << "\"Modul-Name\" " + forbidden;
    QTest::newRow("slash") << "modNameE" << "Tor/Ost" << true << "\"Modul-Name\" " + forbidden;
    QTest::newRow("equals in the intercom") << "modSipNameE" << "a=b" << true << "\"Modul-Name\" " + forbidden;
    QTest::newRow("line break") << "modNameE" << "Tor\nOst" << false << "\"Modul-Name\" " + forbidden;
    QTest::newRow("empty intercom address") << "ipSipAdrE" << "" << true
                                            << "\"IP-Adresse\": \"\" ist keine gültige IPv4-Adresse. "
                                               "Die bisherige Adresse bleibt erhalten.";
    const QString notAddress = QStringLiteral(" ist weder eine IPv4-Adresse noch eine URL (http://, https://, rtsp:// "
                                              "oder rtsps://). Die bisherige Adresse bleibt erhalten.");
    QTest::newRow("address with empty parts") << "ipAdrE" << "1..2." << true
                                              << "\"IP-Adresse (URL)\": \"1..2.\"" + notAddress;
    QTest::newRow("host name") << "ipAdrE" << "kamera.local" << true
                               << "\"IP-Adresse (URL)\": \"kamera.local\"" + notAddress;
    QTest::newRow("URL of a kind not read") << "ipAdrE" << "ftp://127.0.0.9/bild" << true
                                            << "\"IP-Adresse (URL)\": URLs mit \"ftp://\" kann der Viewer nicht lesen, "
                                               "nur http://, https://, rtsp:// und rtsps://. Die bisherige Adresse "
                                               "bleibt erhalten.";
    QTest::newRow("small stream of a kind not read")
        << "urlSubE" << "ftp://127.0.0.9/klein" << true
        << "\"Vorschau-Adresse (klein)\": URLs mit \"ftp://\" kann der Viewer nicht lesen, nur http://, https://, "
           "rtsp:// und rtsps://. Die bisherige Adresse bleibt erhalten.";
    QTest::newRow("URL without host") << "ipAdrE" << "http:///video" << true
                                      << "\"IP-Adresse (URL)\": In \"http:///video\" fehlt nach \"://\" der Rechner "
                                         "(Adresse oder Name). Die bisherige Adresse bleibt erhalten.";
    QTest::newRow("URL with a port beyond 65535") << "ipAdrE" << "http://127.0.0.9:70000/" << true
                                                  << "\"IP-Adresse (URL)\": \"http://127.0.0.9:70000/\" ist keine "
                                                     "gültige URL (Leerzeichen, Steuerzeichen oder ein Port über "
                                                     "65535?). Die bisherige Adresse bleibt erhalten.";
    // The network layer reads "010" as octal: another host.
    QTest::newRow("address with a leading zero") << "ipSipAdrE" << "127.0.0.010" << true
                                                 << "\"IP-Adresse\": \"127.0.0.010\" ist keine gültige IPv4-Adresse. "
                                                    "Die bisherige Adresse bleibt erhalten.";
    const QString password = QStringLiteral(" darf nur Buchstaben ohne Umlaute, Ziffern, Leerzeichen und die Zeichen "
                                            "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|} enthalten.");
    QTest::newRow("umlaut in the password") << "paswE" << "geheimö" << false << "\"Passwort\"" + password;
    QTest::newRow("tilde in the code") << "paswSipE" << "12~3" << true << "\"Authentifizierungscode\"" + password;
    QTest::newRow("line break in the user") << "UsNameE" << "ad\nmin" << false
                                            << "\"Benutzername\" darf keine Steuerzeichen (z. B. Zeilenumbrüche) "
                                               "enthalten.";
}

// A refused text stores nothing, keeps the dialog open and leaves the page as the user typed it,
// for OK and for Apply alike.
void tst_EinstDia::refusedTexts()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(QString, message);
    const QByteArray name = field.toLatin1();
    for (const char *button : {"okPB", "anwPB"}) {
        session s;
        open(s, 1);
        const QString fileBefore = s.fixture.readIni();
        const QStringList recordBefore = s.cam(0)->settingsList();
        s.type("relTimeE", QStringLiteral("9"));
        if (typed)
            s.type(name.constData(), text);
        else
            s.w<QLineEdit>(name.constData())->setText(text);
        s.click(button);
        s.tick();
        QCOMPARE(s.answer(QMessageBox::Ok), message);
        QVERIFY(s.dialog->isVisible());
        QCOMPARE(s.text(name.constData()), text);
        QCOMPARE(s.cam(0)->settingsList(), recordBefore);
        QCOMPARE(s.cam(0)->camModule.Relais_timeCAM, 2);
        QCOMPARE(s.fixture.readIni(), fileBefore);
    }
}

void tst_EinstDia::emptiedComboChangesNothing_data()
{
    QTest::addColumn<QString>("moduleLines");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("line");  // in the file after Apply
    QTest::newRow("door output") << "CAM_tuer=3\n" << "turAufCamCB" << "CAM_tuer=3";
    QTest::newRow("output the box does not offer") << "CAM_light=1\n" << "" << "CAM_light=1";
    QTest::newRow("font size") << "" << "schrifftGroseCB" << "TextGroese=2";
}

// An emptied combo box reports index -1: no choice, never an index into a table.
void tst_EinstDia::emptiedComboChangesNothing()
{
    QFETCH(QString, moduleLines);
    QFETCH(QString, combo);
    QFETCH(QString, line);
    session s;
    open(s, 1, QStringLiteral("TextGroese=2\n"), {}, moduleLines);
    const int pixelSize = s.viewer->state().overlayPixelSize();
    if (!combo.isEmpty())
        s.w<QComboBox>(combo.toLatin1().constData())->clear();
    QCOMPARE(s.viewer->state().overlayPixelSize(), pixelSize);
    s.click("anwPB");
    s.tick();
    QVERIFY2(s.fixture.readIni().contains(QLatin1Char('\n') + line + QLatin1Char('\n')), qPrintable(line));
}

void tst_EinstDia::ownPopupWindowRules()
{
    session s;
    open(s, 1, QStringLiteral("einzelBild=1\nAutohide=0\n"));
    auto *single = s.w<QCheckBox>("einzelBildPopupCB");
    auto *autoHide = s.w<QCheckBox>("autoMinCB");
    QVERIFY(single->isChecked() && single->isEnabled() && !autoHide->isChecked());
    s.click("getrentePopupChB");
    QVERIFY(s.viewer->state().settings().OwnPopWin);
    QVERIFY(!s.viewer->state().settings().einzelBild);
    QVERIFY(!single->isChecked() && !single->isEnabled());
    QVERIFY(autoHide->isChecked() && !autoHide->isEnabled());
    QVERIFY(s.w<QCheckBox>("alleMinCB")->isEnabled() && s.w<QCheckBox>("allePopupCB")->isEnabled());
    s.click("getrentePopupChB");
    QVERIFY(!s.viewer->state().settings().OwnPopWin);
    QVERIFY(single->isEnabled() && autoHide->isEnabled());
    QVERIFY(!single->isChecked() && autoHide->isChecked());
    QVERIFY(!s.w<QCheckBox>("alleMinCB")->isEnabled() && !s.w<QCheckBox>("allePopupCB")->isEnabled());
}

void tst_EinstDia::systemSwitches_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored");   // the line in [System] before
    QTest::addColumn<QString>("written");  // after a click on the box and Apply
    QTest::addColumn<int>("panelSaving");  // the command panel's saving buttons then: 1 shown, 0 hidden, -1 any
    QTest::newRow("saving on the panel") << "savePrintCB" << "SavePrintBtnEn=0" << "SavePrintBtnEn=1" << 1;
    QTest::newRow("saving off the panel") << "savePrintCB" << "SavePrintBtnEn=1" << "SavePrintBtnEn=0" << 0;
    QTest::newRow("notifications off") << "notifyCB" << "NotifyEn=1" << "NotifyEn=0" << -1;
}

void tst_EinstDia::systemSwitches()
{
    QFETCH(QString, box);
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QFETCH(int, panelSaving);
    session s;
    open(s, 1, {}, stored + QLatin1Char('\n'));
    s.click(box.toLatin1().constData());
    s.click("anwPB");
    s.tick(2);
    const QString ini = s.fixture.readIni();
    QVERIFY2(ini.contains(QLatin1Char('\n') + written + QLatin1Char('\n')), qPrintable(ini));
    if (panelSaving < 0)
        return;
    for (const char *name : {"saveJPG", "printPB", "speichernAVIPB", "verbTrennPB"})
        QCOMPARE(s.viewer->panel()->findChild<QPushButton *>(QLatin1String(name))->isHidden(), panelSaving == 0);
}

void tst_EinstDia::okWithoutApplyKeepsFile()
{
    session s;
    open(s, 2);
    const QString fileBefore = s.fixture.readIni();
    s.type("spalE", QStringLiteral("0"));
    s.type("modNameE", QStringLiteral("Pforte"));
    s.click("okPB");
    QVERIFY(!s.dialog->isVisible());
    s.tick(3);
    QCOMPARE(s.viewer->state().settings().nPicCol, 1);
    QCOMPARE(s.viewer->state().currentCamera()->camModule.camName, QStringLiteral("Pforte"));
    QCOMPARE(s.fixture.readIni(), fileBefore);
}

void tst_EinstDia::continuousRecordingStartsCamera()
{
    session s;
    open(s, 1, {}, QStringLiteral("BildAllSaveEn=1\n"));
    s.click("autoSpeichEnCB");
    s.click("okPB");
    QVERIFY(s.cam(0)->camModule.CAMautoSaveEn);
    QVERIFY(s.cam(0)->connectRequest());
}

void tst_EinstDia::buttonLabels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("door");
    QTest::addColumn<QString>("light");
    QTest::newRow("comma in the middle") << "Tor auf,   Licht an" << "Tor auf" << "Licht an";
    QTest::newRow("leading comma") << ",Licht" << ",Licht" << "";
    QTest::newRow("no comma") << "  Nur Tor" << "Nur Tor" << "";
}

void tst_EinstDia::buttonLabels()
{
    QFETCH(QString, text);
    QFETCH(QString, door);
    QFETCH(QString, light);
    session s;
    open(s, 1);
    s.type("stTasteTxE", text);
    s.click("anwPB");
    s.tick();
    QCOMPARE(s.viewer->panel()->findChild<QPushButton *>(QStringLiteral("TuerOfnenPB"))->text(), door);
    QCOMPARE(s.viewer->panel()->findChild<QPushButton *>(QStringLiteral("switchLightPB"))->text(), light);
    QCOMPARE(s.viewer->state().settings().ButtonText, text);
}

void tst_EinstDia::hidingKeepsRequests_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Escape") << 0;
    QTest::newRow("close button") << 1;
    QTest::newRow("Abbrechen") << 2;
}

// Hidden by any of its ways, the dialog lives on and its pending Apply is still carried out.
void tst_EinstDia::hidingKeepsRequests()
{
    QFETCH(int, how);
    session s;
    open(s, 1);
    s.type("relTimeE", QStringLiteral("7"));
    s.click("anwPB");
    if (how == 0)
        QTest::keyClick(s.dialog, Qt::Key_Escape);
    else if (how == 1)
        s.dialog->close();
    else
        s.click("cancelPB");
    QVERIFY(!s.dialog->isVisible());
    s.tick();
    QCOMPARE(s.cam(0)->camModule.Relais_timeCAM, 7);
    QVERIFY(s.fixture.readIni().contains(QStringLiteral("\nRelais_timeCAM=7\n")));
    QCOMPARE(s.viewer->settingsDialog(), s.dialog);
}

// A language switch gives every text of the dialog, the edition's own ones too, in the new
// language and leaves what the user typed.
void tst_EinstDia::languageSwitch()
{
    session s;
    open(s, 1, {}, QStringLiteral("FaVers=1\nButtonText=Tür öffnen,Beleuchtung ein\n"));
    s.type("modNameE", QStringLiteral("Halb getippt"));
    const auto texts = [&] {
        return QStringList{s.w<QGroupBox>("PaswPortsGB")->title(), s.w<QLabel>("modNameL")->text(),
                           s.w<QTabWidget>("SipTW")->tabText(1), s.w<QTableWidget>("sortTW")->horizontalHeaderItem(1)->text(),
                           s.w<QAbstractButton>("getrentePopupChB")->text(), s.w<QAbstractButton>("anwPB")->text(),
                           s.text("stTasteTxE")};
    };
    const QStringList german{"HRM-410 Modul", "Modul-Name", "Sprechstelle", "Kamera", "Videostream-Einzelanzeige",
                             "Übernehmen", "Tür öffnen,Beleuchtung ein"};
    QCOMPARE(texts(), german);

    QTranslator english;
    QVERIFY(english.load(QFileInfo(QStringLiteral(DXCAMVIEWER_PATH)).absolutePath() + QStringLiteral("/cam_en.qm")));
    QCoreApplication::installTranslator(&english);
    s.dialog->retranslate();
    QCOMPARE(texts(), (QStringList{"HRM-410 module", "Module name", "Door station", "Camera",
                                   "Single video stream display", "Apply", "Open door,Light on"}));
    // The default shown in English is still the default in the file.
    QCOMPARE(s.dialog->storePage(), QString());
    QCOMPARE(s.viewer->state().settings().ButtonText, QStringLiteral("Tür öffnen,Beleuchtung ein"));
    QCoreApplication::removeTranslator(&english);
    QVERIFY(s.dialog->windowTitle().endsWith(QStringLiteral(" Settings")));
    // The order table shows its columns whole, headers included, without scrolling.
    QTRY_COMPARE(s.w<QTableWidget>("sortTW")->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(s.text("modNameE"), QStringLiteral("Halb getippt"));

    s.dialog->retranslate();
    QCOMPARE(texts(), german);
}

// The certificate trusted for a camera is shown on its page; forgotten, it leaves record and file.
void tst_EinstDia::forgetCertificate()
{
    session s;
    open(s, 1, {}, {}, QStringLiteral("CAM_Fingerprint=%1\n").arg(selfSignedFingerprint));
    s.viewer->state().requests().selectCameraIndex = 0;
    s.tick();
    QCOMPARE(s.text("zertE"), selfSignedFingerprint);
    // Wide enough to be read whole.
    const QLineEdit *field = s.w<QLineEdit>("zertE");
    QVERIFY(field->width() - 8 >= field->fontMetrics().horizontalAdvance(selfSignedFingerprint));
    s.w<QPushButton>("zertVergessenPB")->click();
    QCOMPARE(s.cam(0)->camModule.CAM_Fingerprint, selfSignedFingerprint);  // until applied
    s.click("anwPB");
    s.tick();
    QCOMPARE(s.cam(0)->camModule.CAM_Fingerprint, QString());
    QVERIFY(!s.fixture.readIni().contains(QLatin1String("CAM_Fingerprint")));
}

void tst_EinstDia::subStream_data()
{
    QTest::addColumn<QString>("moduleLines");
    QTest::addColumn<QString>("typed");     // into the small stream's field; null: left as filled
    QTest::addColumn<int>("recordFrom");    // chosen; -1: left as filled
    QTest::addColumn<int>("shownSource");   // as filled
    QTest::addColumn<bool>("choosable");    // the source box after typing
    QTest::addColumn<QString>("tail");      // the module's lines after allRufNr in the file
    const QString sub = QStringLiteral("rtsp://127.0.0.9/sub");
    QTest::newRow("none") << "" << QString() << -1 << 0 << false << "";
    QTest::newRow("kept with the recording from it")
        << "URL_Sub=" + sub + "\nCAM_RecSub=1\n" << QString() << -1 << 1 << true
        << "URL_Sub=" + sub + "\nCAM_RecSub=1\n";
    QTest::newRow("after a trusted certificate")
        << QStringLiteral("CAM_Fingerprint=%1\nURL_Sub=%2\n").arg(selfSignedFingerprint, sub) << QString() << -1
        << 0 << true << QStringLiteral("CAM_Fingerprint=%1\nURL_Sub=%2\n").arg(selfSignedFingerprint, sub);
    QTest::newRow("typed, recording from it") << "" << sub << 1 << 0 << true
                                              << "URL_Sub=" + sub + "\nCAM_RecSub=1\n";
    QTest::newRow("login typed into it left out") << "" << "rtsp://pforte:geheim@127.0.0.9/sub" << -1 << 0 << true
                                                  << "URL_Sub=" + sub + "\n";
    QTest::newRow("emptied: recording from the main stream")
        << "URL_Sub=" + sub + "\nCAM_RecSub=1\n" << "" << -1 << 1 << false << "";
}

// The camera's small second stream and the stream recording takes, on the camera page and in the
// module's section, where a file without them stays as it was.
void tst_EinstDia::subStream()
{
    QFETCH(QString, moduleLines);
    QFETCH(QString, typed);
    QFETCH(int, recordFrom);
    QFETCH(int, shownSource);
    QFETCH(bool, choosable);
    QFETCH(QString, tail);
    session s;
    open(s, 1, {}, {}, moduleLines);
    auto *source = s.w<QComboBox>("aufnahmeQuelleCB");
    QCOMPARE(source->currentIndex(), shownSource);
    if (!typed.isNull())
        s.type("urlSubE", typed);
    QCOMPARE(source->isEnabled(), choosable);
    if (recordFrom >= 0)
        source->setCurrentIndex(recordFrom);
    s.click("anwPB");
    s.tick();
    QCOMPARE(s.box(), nullptr);
    QCOMPARE(s.cam(0)->camModule.CAM_RecSub, tail.contains(QLatin1String("CAM_RecSub=1")));
    QCOMPARE(s.fixture.readIni().section(QStringLiteral("\nallRufNr=0\n"), 1), tail);
}

QTEST_MAIN(tst_EinstDia)
#include "tst_einstdia.moc"
