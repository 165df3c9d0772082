#include "cameraaddress.h"
#include "camdata.h"
#include "httpsource.h"
#include "httpstream.h"
#include "picturesink.h"
#include "testcamera.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

class tst_camData : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void streamUrl_data();
    void streamUrl();
    void requestTarget_data();
    void requestTarget();
    void statusHandling_data();
    void statusHandling();
    void stall_data();
    void stall();
    void refusedLogin_data();
    void refusedLogin();
    void refusalBackoff_data();
    void refusalBackoff();
    void picturesShownWhenComplete_data();
    void picturesShownWhenComplete();
    void streamPlaces_data();
    void streamPlaces();
    void rateSkipsMinuteWrap();
    void countersPastThirtyOneBits();
    void traceLines();

private:
    cameraStub server;
};

void tst_camData::initTestCase()
{
    qputenv("TZ", "Asia/Kolkata");
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x * y) & 0xFF));
    server.picture = encodeJpeg(image);
    QVERIFY(server.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
}

void tst_camData::streamUrl_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("camTip");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("expectedSub");
    QTest::newRow("AXIS form") << "192.168.0.180" << "" << 1
                               << "http://root:4711@192.168.0.180/axis-cgi/mjpg/video.cgi" << "" << "";
    QTest::newRow("IP form") << "192.168.0.180" << "" << 0 << "http://192.168.0.180/mjpg/video.mjpg" << "" << "";
    QTest::newRow("URL as entered") << "" << "HTTP://10.1.1.1:81/x?y=1" << 1 << "HTTP://10.1.1.1:81/x?y=1" << "" << "";
    QTest::newRow("sub-stream URL as entered")
        << "" << "rtsp://10.1.1.1/main" << 0 << "rtsp://10.1.1.1/main" << " rtsp://10.1.1.1/sub " << "rtsp://10.1.1.1/sub";
    QTest::newRow("sub-stream IP gets the main rule") << "192.168.0.180" << "" << 1
                                                      << "http://root:4711@192.168.0.180/axis-cgi/mjpg/video.cgi"
                                                      << "192.168.0.181"
                                                      << "http://root:4711@192.168.0.181/axis-cgi/mjpg/video.cgi";
}

void tst_camData::streamUrl()
{
    QFETCH(QString, ip);
    QFETCH(QString, url);
    QFETCH(int, camTip);
    cameraModule module;
    module.IP = ip;
    module.URL = url;
    module.camTip = camTip;
    QFETCH(QString, sub);
    module.URL_Sub = sub;
    QTEST(cameraAddress::streamUrlFor(module), "expected");
    QTEST(cameraAddress::subStreamUrlFor(module), "expectedSub");
}

void tst_camData::requestTarget_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("https");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("shown");  // in the log, the statistics and the login prompt
    QTest::addColumn<QString>("plain");  // once the login prompt's answer replaces the URL's login

    QTest::newRow("https with port") << "https://127.0.0.2:8443/cgi/stream" << "127.0.0.2" << true << 8443
                                     << QByteArray("/cgi/stream") << "" << "https://127.0.0.2:8443/cgi/stream"
                                     << "https://127.0.0.2:8443/cgi/stream";
    QTest::newRow("scheme in capitals") << "HTTPS://127.0.0.2:8443/cgi/stream" << "127.0.0.2" << true
                                        << 8443 << QByteArray("/cgi/stream") << "" << "HTTPS://127.0.0.2:8443/cgi/stream"
                                        << "HTTPS://127.0.0.2:8443/cgi/stream";
    QTest::newRow("no port uses the default") << "http://127.0.0.2/mjpg/video.mjpg" << "127.0.0.2" << false
                                              << 0 << QByteArray("/mjpg/video.mjpg") << "" << "http://127.0.0.2/mjpg/video.mjpg"
                                              << "http://127.0.0.2/mjpg/video.mjpg";
    QTest::newRow("AXIS user from the URL") << "http://root:4711@192.168.0.180/axis-cgi/mjpg/video.cgi"
                                            << "192.168.0.180" << false << 0
                                            << QByteArray("/axis-cgi/mjpg/video.cgi") << "root"
                                            << "http://root@192.168.0.180/axis-cgi/mjpg/video.cgi"
                                            << "http://192.168.0.180/axis-cgi/mjpg/video.cgi";
    QTest::newRow("login with port, @ in the path") << "http://u:p%40w@127.0.0.2:81/a@b" << "127.0.0.2" << false << 81
                                                     << QByteArray("/a@b") << "u" << "http://u@127.0.0.2:81/a@b"
                                                     << "http://127.0.0.2:81/a@b";
    QTest::newRow("user without password") << "http://u@127.0.0.2:81/" << "127.0.0.2" << false << 81
                                           << QByteArray("/") << "u" << "http://u@127.0.0.2:81/"
                                           << "http://127.0.0.2:81/";
    QTest::newRow("password with an unencoded slash") << "http://u:a/b@127.0.0.2/" << "u" << false << 0
                                                      << QByteArray("/b@127.0.0.2/") << "" << "http://u@127.0.0.2/"
                                                      << "http://u:a/b@127.0.0.2/";
    QTest::newRow("query sent, blank encoded") << "http://127.0.0.2/a b/c.mjpg?res=640" << "127.0.0.2"
                                               << false << 0 << QByteArray("/a%20b/c.mjpg?res=640") << ""
                                               << "http://127.0.0.2/a b/c.mjpg?res=640"
                                               << "http://127.0.0.2/a b/c.mjpg?res=640";
    QTest::newRow("query as written") << "http://127.0.0.2/video.cgi?resolution=640x480&camera=2" << "127.0.0.2"
                                      << false << 0 << QByteArray("/video.cgi?resolution=640x480&camera=2") << ""
                                      << "http://127.0.0.2/video.cgi?resolution=640x480&camera=2"
                                      << "http://127.0.0.2/video.cgi?resolution=640x480&camera=2";
    QTest::newRow("reserved characters kept") << "http://127.0.0.2/x!$&'()*+,;=:@/y%7E" << "127.0.0.2"
                                              << false << 0 << QByteArray("/x!$&'()*+,;=:@/y~") << ""
                                              << "http://127.0.0.2/x!$&'()*+,;=:@/y%7E"
                                              << "http://127.0.0.2/x!$&'()*+,;=:@/y%7E";
    QTest::newRow("empty path") << "http://127.0.0.2" << "127.0.0.2" << false << 0 << QByteArray("/") << ""
                                << "http://127.0.0.2"
                                << "http://127.0.0.2";
}

void tst_camData::requestTarget()
{
    QFETCH(QString, url);
    const httpSource::requestTarget target = httpSource::requestFor(url);
    QTEST(target.host, "host");
    QTEST(target.https, "https");
    QTEST(int(target.port), "port");
    QTEST(target.path, "path");
    QTEST(target.user, "user");
    QTEST(cameraModule::withoutPassword(url), "shown");
    QTEST(cameraModule::withoutLogin(url), "plain");
}

void tst_camData::statusHandling_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QList<QByteArray>>("requests");

    using list = QList<QByteArray>;
    QTest::newRow("200 streams pictures") << QByteArray("/stream?fps=5") << "" << 200 << list{"/stream?fps=5"};
    QTest::newRow("path sent encoded") << QByteArray("/stream/a%20b") << "" << 200 << list{"/stream/a%20b"};
    QTest::newRow("401 right credentials") << QByteArray("/auth") << "secret" << 200 << list{"/auth", "/auth"};
    QTest::newRow("401 wrong credentials") << QByteArray("/auth") << "wrong" << 401 << list{"/auth", "/auth"};
    QTest::newRow("404 aborts") << QByteArray("/missing") << "" << 404 << list{"/missing"};
    QTest::newRow("302 not followed") << QByteArray("/moved") << "" << 302 << list{"/moved"};
}

void tst_camData::statusHandling()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QList<QByteArray>, requests);

    server.paths.clear();
    wiredCamera wired;
    wired.camera.camModule.CAM_User = QStringLiteral("viewer");
    wired.camera.camModule.CAM_Password = password;
    wired.start(server.url(path));
    QSignalSpy headers(wired.camera.stream(), &httpStream::responseHeaderReceived);
    QVERIFY(headers.wait(5000));
    QCOMPARE(headers.first().first().toInt(), status);

    QCOMPARE(wired.camera.hasStreamError(), status != 200 && status != 302);
    if (status == 200) {
        QTRY_VERIFY(wired.tickShown() && wired.camera.framesExtracted >= 3);
        QCOMPARE(wired.camera.state(), camData::connectionState::connected);
    } else {
        QTRY_VERIFY(wired.camera.isIdle());
        QVERIFY(!wired.tickShown());
    }
    QCOMPARE(server.paths, requests);
}

void tst_camData::stall_data()
{
    QTest::addColumn<bool>("userStopped");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("restart");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<connectionReason::kind>("reason");
    using kind = connectionReason::kind;
    QTest::newRow("restarted") << false << true << true << QByteArray("/silent") << kind::noPictures;
    QTest::newRow("stopped by hand") << true << true << false << QByteArray("/silent") << kind::noPictures;
    QTest::newRow("window hidden") << false << false << false << QByteArray("/silent") << kind::noPictures;
    QTest::newRow("body ended") << false << true << true << QByteArray("/ended") << kind::stalled;
}

void tst_camData::stall()
{
    QFETCH(bool, userStopped);
    QFETCH(bool, visible);
    QFETCH(bool, restart);
    QFETCH(QByteArray, path);

    wiredCamera wired;
    camData &camera = wired.camera;
    wired.start(server.url(path));
    QSignalSpy headers(camera.stream(), &httpStream::responseHeaderReceived);
    QVERIFY(headers.wait(5000));
    // Whatever the camera sent has been read; from here on it sends nothing.
    QTRY_VERIFY(!camera.htppRD() && camera.isIdle() == (path == "/ended"));
    camDataProbe::running(camera) = true;
    camera.setUserStopped(userStopped);
    wired.stallTimeout = 200;  // five ticks

    for (int i = 0; i < 5; ++i) {
        QVERIFY(!camera.tick(false));
        QVERIFY(!camera.stallCheck(false, visible));
    }
    QCOMPARE(camera.caption(), QStringLiteral("Eingang"));

    // First silent period: shown unconnected, the request is aborted once.
    QVERIFY(!camera.tick(false));
    QCOMPARE(camera.caption(), QStringLiteral("!UNCONNECTED! -> Eingang"));
    QVERIFY(!camera.stallCheck(false, visible));
    QVERIFY(camera.wasAbortedOnce() && camera.hasStreamError() && !camera.isRunning() && camera.isIdle());
    QTEST(camera.notShownKind(), "reason");

    // Second silent period: time to start it again, unless the user stopped it.
    for (int i = 0; i < 5; ++i)
        QVERIFY(!camera.tick(false));
    const bool result = camera.tick(false);
    QVERIFY(result);
    QCOMPARE(camera.stallCheck(result, visible), restart);
}

void tst_camData::refusedLogin_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("nextPassword");  // stored before the third start
    QTest::addColumn<int>("authRefusals");      // 2 and more bring the login prompt
    QTest::addColumn<connectionReason::kind>("reason");
    QTest::addColumn<bool>("thirdSent");        // the third start, right after the second refusal
    using kind = connectionReason::kind;
    QTest::newRow("same credentials wait") << QByteArray("/auth") << "wrong" << 2 << kind::loginRefused << false;
    QTest::newRow("changed credentials at once") << QByteArray("/auth") << "secret" << 2 << kind::loginRefused << true;
    QTest::newRow("no usable challenge, no prompt") << QByteArray("/ntlm") << "wrong" << 0 << kind::loginUnsupported
                                                    << false;
}

void tst_camData::refusedLogin()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, nextPassword);
    QFETCH(bool, thirdSent);
    wiredCamera wired;
    camData &camera = wired.camera;
    camera.camModule.CAM_User = QStringLiteral("viewer");
    camera.camModule.CAM_Password = QStringLiteral("wrong");
    for (int i = 0; i < 2; ++i) {
        wired.start(server.url(path));
        QSignalSpy headers(camera.stream(), &httpStream::responseHeaderReceived);
        QVERIFY(headers.wait(5000));
        QCOMPARE(headers.first().first().toInt(), 401);
    }
    QTEST(camera.authRefusals, "authRefusals");
    QTEST(camera.notShownKind(), "reason");
    QCOMPARE(camera.retryDelayMs(), 20000);

    camera.camModule.CAM_Password = nextPassword;
    server.paths.clear();
    wired.start(server.url(path));
    QCOMPARE(camera.requestIdValue() > 0, thirdSent);
    if (thirdSent)
        QTRY_VERIFY(wired.tickShown());
    else
        QVERIFY(server.paths.isEmpty());
}

void tst_camData::refusalBackoff_data()
{
    QTest::addColumn<int>("refusals");  // in a row, to the same credentials
    QTest::addColumn<int>("delayMs");
    QTest::newRow("first: normal pace") << 1 << 0;
    QTest::newRow("second") << 2 << 20000;
    QTest::newRow("third") << 3 << 40000;
    QTest::newRow("fifth") << 5 << 160000;
    QTest::newRow("sixth: five minutes at most") << 6 << 300000;
    QTest::newRow("tenth") << 10 << 300000;
}

void tst_camData::refusalBackoff()
{
    QFETCH(int, refusals);
    wiredCamera wired;
    wired.start(server.url("/auth"));
    for (int i = 0; i < refusals; ++i)
        emit wired.camera.stream()->responseHeaderReceived(401);
    QTEST(wired.camera.retryDelayMs(), "delayMs");
    QCOMPARE(wired.camera.loginBackingOff(), refusals > 1);
    // Pictures that pass end the wait.
    emit wired.camera.stream()->responseHeaderReceived(200);
    QCOMPARE(wired.camera.retryDelayMs(), 0);
}

void tst_camData::picturesShownWhenComplete_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("kilobytes");  // about
    QTest::newRow("6 KB pictures") << QSize(80, 60) << 6;
    QTest::newRow("45 KB pictures") << QSize(280, 172) << 45;
}

// Each picture is shown as soon as it is complete, not when the next one arrives, and every one
// is shown, whatever its size; one is cut, with the lines after it, when the next one begins.
// A new connection starts with nothing of the old one.
void tst_camData::picturesShownWhenComplete()
{
    QFETCH(QSize, size);
    QFETCH(int, kilobytes);
    cameraStub live;
    QVERIFY(live.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    wiredCamera wired;
    camData &camera = wired.camera;
    wired.start(live.url("/live"));
    QTRY_COMPARE(live.live.size(), 1);
    for (int i = 0; i < 3; ++i) {
        const QByteArray picture = noiseJpeg(size, i);
        QVERIFY2(qAbs(picture.size() / 1000 - kilobytes) <= kilobytes / 5 + 1, qPrintable(QString::number(picture.size())));
        live.push(cameraStub::part(picture));
        QTRY_COMPARE((wired.tickShown(), camera.framesDisplayed), qint64(i + 1));
        QCOMPARE(camera.newestPicture(), picture);
        QCOMPARE(camera.framesExtracted, qint64(i));
    }
    QVERIFY(camera.hasFrame());

    wired.start(live.url("/live"));
    QVERIFY(!camera.hasFrame());
    QVERIFY(!camera.hasPicture());
}

namespace {
// The manual recording's taker, for which stream it is fed from.
struct collectingSink : pictureSink {
    QList<QByteArray> pictures;
    bool append(const QByteArray &picture) override
    {
        pictures.append(picture);
        return true;
    }
    bool appendPacket(const cameraPacket &) override { return true; }
    void takenOver() override {}
};

QColor centreOf(const QPixmap &shown)
{
    const QImage image = shown.toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

bool isRed(const QColor &c)
{
    return c.red() > 200 && c.blue() < 60;
}

bool isBlue(const QColor &c)
{
    return c.blue() > 200 && c.red() < 60;
}
}  // namespace

void tst_camData::streamPlaces_data()
{
    QTest::addColumn<bool>("sub");        // the camera has a small stream (blue; the main one is red)
    QTest::addColumn<QString>("place");   // grid, single (view), back (to the grid), popup, save, record
    QTest::addColumn<bool>("recordSub");  // recording from the small stream
    QTest::addColumn<bool>("tileBlue");   // the tile shows the small stream at the end
    QTest::addColumn<bool>("keptBlue");   // the picture kept (saved, printed, alarm) is the small one
    QTest::addColumn<bool>("mainAsked");  // the main stream was connected to
    QTest::addColumn<QString>("streams");  // what the tool tip says of both (a pattern)
    const QString mainOff = QStringLiteral("Hauptstrom: aus\n");
    const QString mainOn = QStringLiteral("Hauptstrom: HTTP, MJPEG 320×240, [0-9.]+/s\n");
    const QString subOff = QStringLiteral("Vorschau: aus");
    const QString subOn = QStringLiteral("Vorschau: HTTP, MJPEG 160×120, [0-9.]+/s");
    const QString switched = QStringLiteral("\nUmschaltzeit: [0-9]+ ms");
    QTest::newRow("no sub-stream, grid") << false << "grid" << false << false << false << true << "";
    QTest::newRow("no sub-stream, single view") << false << "single" << false << false << false << true << "";
    QTest::newRow("grid from the sub-stream") << true << "grid" << false << true << true << false << mainOff + subOn;
    QTest::newRow("single view from the main stream")
        << true << "single" << false << false << false << true << mainOn + subOff + switched;
    QTest::newRow("back to the grid") << true << "back" << false << true << true << true << mainOff + subOn + switched;
    QTest::newRow("popup window from the main stream") << true << "popup" << false << true << false << true << mainOn + subOn;
    QTest::newRow("picture saved from the main stream") << true << "save" << false << true << false << true << mainOn + subOn;
    QTest::newRow("recording from the main stream") << true << "record" << false << true << false << true << mainOn + subOn;
    QTest::newRow("recording from the sub-stream") << true << "record" << true << true << true << false << mainOff + subOn;
}

// Which stream feeds which place; the tile shows a picture through every switch.
void tst_camData::streamPlaces()
{
    QFETCH(bool, sub);
    QFETCH(QString, place);
    QFETCH(bool, recordSub);
    cameraStub mainCamera;
    cameraStub subCamera;
    mainCamera.picture = solidJpeg(QSize(320, 240), Qt::red);
    subCamera.picture = solidJpeg(QSize(160, 120), Qt::blue);
    mainCamera.copies = subCamera.copies = 3000;
    QVERIFY(mainCamera.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    QVERIFY(subCamera.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    wiredCamera wired;
    camData &camera = wired.camera;
    camera.camModule.URL_Sub = sub ? subCamera.url("/stream") : QString();
    camera.camModule.CAM_RecSub = recordSub;
    collectingSink sink;
    if (place == QLatin1String("record")) {
        camera.attachVideo();
        camera.videoStarted(&sink);
    }
    camera.setPlaces(false, place == QLatin1String("popup"));
    wired.start(mainCamera.url("/stream"));
    if (place == QLatin1String("save"))
        camera.setSavePictureRequest(true);
    QTRY_VERIFY(wired.tickShown());
    // Until the other stream has a picture, the tile keeps the one it has.
    const auto tileTurns = [&](bool blue) {
        for (int tick = 0; tick < 500; ++tick) {
            wired.tickShown();
            if (camera.caption().startsWith(QLatin1String("!UNCONNECTED!")) || !camera.notShownReason().isEmpty())
                return false;
            const QColor shown = centreOf(camera.displayPixmap());
            if (!isRed(shown) && !isBlue(shown))
                return false;
            if (isBlue(shown) == blue)
                return true;
            QTest::qWait(5);
        }
        return false;
    };
    if (place == QLatin1String("single") || place == QLatin1String("back")) {
        camera.setPlaces(true, false);
        QVERIFY(tileTurns(false));
    }
    if (place == QLatin1String("back")) {
        camera.setPlaces(false, false);
        QVERIFY(camera.lastSwitchMs() >= 0);
    }
    QFETCH(bool, tileBlue);
    QVERIFY(tileTurns(tileBlue));
    QCOMPARE(camera.tileShowsSubStream(), tileBlue && sub);
    QFETCH(bool, keptBlue);
    QTRY_VERIFY((wired.tickShown(), camera.hasFrame()));
    QTRY_COMPARE((wired.tickShown(), isBlue(centreOf(QPixmap::fromImage(QImage::fromData(camera.newestFrame()))))),
                 keptBlue);
    if (place == QLatin1String("record")) {
        QTRY_VERIFY((wired.tickShown(), !sink.pictures.isEmpty()));
        const QColor recorded = centreOf(QPixmap::fromImage(QImage::fromData(sink.pictures.last())));
        QCOMPARE(isBlue(recorded), recordSub);
    }
    QFETCH(bool, mainAsked);
    QCOMPARE(!mainCamera.paths.isEmpty(), mainAsked);
    QFETCH(QString, streams);
    const QString said = camera.streamsText(QStringLiteral("\n"));
    QVERIFY2(QRegularExpression(QLatin1Char('^') + streams + QLatin1Char('$')).match(said).hasMatch(), qPrintable(said));
}

void tst_camData::rateSkipsMinuteWrap()
{
    camData camera(QPixmap(), nullptr);
    camera.updateRates(QTime(10, 0, 10, 0));
    camera.framesExtracted = 50;
    camera.framesDisplayed = 25;
    camera.updateRates(QTime(10, 0, 20, 0));
    QCOMPARE(camera.extractedRate, 50.0);
    QCOMPARE(camera.displayedRate, 25.0);
    const int samples = camera.rateSamples;

    camera.framesExtracted = 500;
    camera.updateRates(QTime(10, 1, 5, 0));
    QCOMPARE(camera.extractedRate, 50.0);
    QCOMPARE(camera.rateSamples, samples);
}

// At 25 pictures a second a 32-bit counter runs out after about 2.7 years of running.
void tst_camData::countersPastThirtyOneBits()
{
    const qint64 large = std::numeric_limits<int>::max();
    wiredCamera wired;
    camData &camera = wired.camera;
    camera.framesExtracted = camera.framesDisplayed = large;
    camera.updateRates(QTime(10, 0, 10, 0));
    wired.start(server.url("/stream"));
    QTRY_VERIFY(wired.tickShown() && camera.framesExtracted > large + 2);
    QVERIFY(camera.framesDisplayed > large);

    camera.framesExtracted = large + 500;
    camera.framesDisplayed = large + 250;
    camera.updateRates(QTime(10, 0, 10, 0));
    camera.framesExtracted += 100;
    camera.framesDisplayed += 50;
    camera.updateRates(QTime(10, 0, 20, 0));
    QCOMPARE(camera.extractedRate, 100.0);
    QCOMPARE(camera.displayedRate, 50.0);
}

void tst_camData::traceLines()
{
    wiredCamera wired;
    wired.trace = true;
    wired.start(server.url("/stream"));
    QStringList lines;
    const auto collected = [&] {
        wired.tickShown();
        lines += wired.camera.takeTraceLines();
        return wired.camera.framesExtracted >= 3;
    };
    QTRY_VERIFY(collected());
    QVERIFY(wired.camera.takeTraceLines().isEmpty());

    const QString time = QStringLiteral("[ \\d]{2},[ \\d]{2},[ \\d]{3}");
    const QRegularExpression format(QStringLiteral("^Eingang {13}   :: n\\[v=[ \\d]{3,},rd=[ \\d]{3,},ok=[ \\d]{3,}\\] "
                                                   "\\(Rd-> %1 \\.%1\\) Conv: (F:%1 ;)*\\( L=%1; %1\\)$")
                                        .arg(time));
    QVERIFY(!lines.isEmpty());
    for (const QString &line : std::as_const(lines))
        QVERIFY2(format.match(line).hasMatch(), qPrintable(line));
    QVERIFY(lines.join(QString()).contains(QLatin1String(") Conv: F:")));

    // Stamps are local time, also in a zone half an hour off UTC.
    const QRegularExpression stamp(QStringLiteral("\\( L=([ \\d]{2}),([ \\d]{2}),"));
    const QRegularExpressionMatch last = stamp.match(lines.last());
    QVERIFY(last.hasMatch());
    const int stampMinute = last.captured(1).trimmed().toInt();
    const QTime local = QTime::currentTime();
    QVERIFY2(stampMinute == local.minute() || stampMinute == local.addSecs(-60).minute(), qPrintable(lines.last()));
}

QTEST_MAIN(tst_camData)
#include "tst_camdata.moc"
