#pragma once

// Helpers of the stream worker tests: a camera on the loopback address and a wired camera record.

#include "camdata.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

// A camera on 127.0.0.1 for the tests: answers by path.
//   /stream...  200 and a multipart body with `copies` copies of `picture`, or with `pictures`
//               in order when that list is not empty
//   /auth       Basic authentication with user/password, then as /stream
//   /missing    404
//   /moved      302 to /stream
//   /silent     200 and no body
//   /ended      200 and a chunked body of the pictures that ends, followed by a 9 KB trailer;
//               the connection stays open
//   /ntlm       401 with a challenge of a scheme no camera client answers
//   /live       200, then the pictures the test pushes (push())
// With a local certificate in `tls` it speaks HTTPS.
class cameraStub : public QTcpServer {
public:
    QByteArray picture;
    int copies = 10;
    QList<QByteArray> pictures;
    QByteArray user = "viewer";
    QByteArray password = "secret";
    QList<QByteArray> paths;         // request targets in arrival order
    QList<QByteArray> authorizations;
    QList<QPointer<QTcpSocket>> live;  // connections to /live
    QSslConfiguration tls;

    explicit cameraStub(QObject *parent = nullptr) : QTcpServer(parent)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QByteArray &path) const
    {
        const char *scheme = tls.localCertificate().isNull() ? "http" : "https";
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(serverPort()) + QString::fromLatin1(path);
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (tls.localCertificate().isNull())
            return QTcpServer::incomingConnection(descriptor);
        auto *socket = new QSslSocket(this);
        socket->setSslConfiguration(tls);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        addPendingConnection(socket);
        socket->startServerEncryption();
    }

private:
    QHash<QTcpSocket *, QByteArray> pendingInput;

    void serve(QTcpSocket *socket)
    {
        QByteArray &input = pendingInput[socket];
        input += socket->readAll();
        for (int end = input.indexOf("\r\n\r\n"); end >= 0; end = input.indexOf("\r\n\r\n")) {
            const QByteArray head = input.left(end);
            input.remove(0, end + 4);
            answer(socket, head);
        }
    }

    void answer(QTcpSocket *socket, const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QByteArray target = lines.value(0).split(' ').value(1);
        QByteArray authorization;
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("authorization:"))
                authorization = line.mid(14).trimmed();
        }
        paths.append(target);
        authorizations.append(authorization);

        if (target.startsWith("/stream"))
            return sendStream(socket);
        if (target == "/auth") {
            if (authorization == "Basic " + (user + ':' + password).toBase64())
                return sendStream(socket);
            return sendEmpty(socket, "401 Unauthorized", "WWW-Authenticate: Basic realm=\"cam\"\r\n");
        }
        if (target == "/moved")
            return sendEmpty(socket, "302 Found", "Location: /stream\r\n");
        if (target == "/ntlm")
            return sendEmpty(socket, "401 Unauthorized", "WWW-Authenticate: NTLM\r\n");
        if (target == "/ended")
            return sendEndedStream(socket);
        if (target == "/silent" || target == "/live") {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=b\r\n\r\n");
            if (target == "/live")
                live.append(socket);
            return;
        }
        sendEmpty(socket, "404 Not Found", QByteArray());
    }

    void sendEmpty(QTcpSocket *socket, const QByteArray &status, const QByteArray &headers)
    {
        socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: 0\r\n\r\n");
    }

    void sendStream(QTcpSocket *socket)
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=b\r\n\r\n");
        const QList<QByteArray> sent = pictures.isEmpty() ? QList<QByteArray>(copies, picture) : pictures;
        for (const QByteArray &jpeg : sent)
            socket->write(partHeader(jpeg) + jpeg + "\r\n");
    }

    void sendEndedStream(QTcpSocket *socket)
    {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=b\r\n"
                      "Transfer-Encoding: chunked\r\n\r\n");
        for (int i = 0; i < copies; ++i) {
            const QByteArray part = partHeader(picture) + picture + "\r\n";
            socket->write(QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n");
        }
        socket->write("0\r\n" + QByteArray("X-Pad: ").append(QByteArray(1000, 'p')).append("\r\n").repeated(9) + "\r\n");
    }

public:
    // Sends bytes to every connection to /live.
    void push(const QByteArray &bytes)
    {
        for (const QPointer<QTcpSocket> &socket : std::as_const(live)) {
            if (socket)
                socket->write(bytes);
        }
    }
    // One part as a camera sends it: part headers, the picture, the line end.
    static QByteArray part(const QByteArray &jpeg) { return partHeader(jpeg) + jpeg + "\r\n"; }

    static QByteArray partHeader(const QByteArray &jpeg)
    {
        return "--b\r\nContent-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(jpeg.size()) + "\r\n\r\n";
    }

    // The pictures a cutter takes from a stream of `sent`: each runs from its start-of-image
    // marker to the next one, so the line end and the next part's headers stay at its end.
    static QList<QByteArray> cutPictures(const QList<QByteArray> &sent)
    {
        QList<QByteArray> cut;
        for (int i = 0; i + 1 < sent.size(); ++i)
            cut << sent[i] + "\r\n" + partHeader(sent[i + 1]);
        return cut;
    }
};

// A camera's self-signed certificate, made once with openssl (EC P-256, 100 years from
// 2026-12-09 08:21:34 UTC, subject "O=Beispiel, CN=<b>Tor</b> 1"); its SHA-256 fingerprint is
// selfSignedFingerprint.
inline QSslConfiguration selfSignedCamera()
{
    static const char key[] = "-----BEGIN PRIVATE KEY-----\n"
                              "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg10n3SGmarzXIrQ1G\n"
                              "JJ4rIMW8lsy4RE1fNUzkORXjkVKhRANCAAQ5V6iPoOFE9/AaMV0bD/LMuZlhla9V\n"
                              "zhxXMZ4NdPD3QZbHtvubOJMgGsCXgmwsucFeH/jk4vzJQNumiDT/pS6p\n"
                              "-----END PRIVATE KEY-----\n";
    static const char certificate[] = "-----BEGIN CERTIFICATE-----\n"
                                      "MIIBqzCCAVGgAwIBAgIUDBsd+SUbnWSbLruWExdPSXVAWUMwCgYIKoZIzj0EAwIw\n"
                                      "KjERMA8GA1UECgwIQmVpc3BpZWwxFTATBgNVBAMMDDxiPlRvcjwvYj4gMTAgFw0y\n"
                                      "NjEyMDkwODIxMzRaGA8yMTI2MTExNTA4MjEzNFowKjERMA8GA1UECgwIQmVpc3Bp\n"
                                      "ZWwxFTATBgNVBAMMDDxiPlRvcjwvYj4gMTBZMBMGByqGSM49AgEGCCqGSM49AwEH\n"
                                      "A0IABDlXqI+g4UT38BoxXRsP8sy5mWGVr1XOHFcxng108PdBlse2+5s4kyAawJeC\n"
                                      "bCy5wV4f+OTi/MlA26aINP+lLqmjUzBRMB0GA1UdDgQWBBQ4Fj/qXF6OYTMKf95K\n"
                                      "HsyaMiNUMjAfBgNVHSMEGDAWgBQ4Fj/qXF6OYTMKf95KHsyaMiNUMjAPBgNVHRMB\n"
                                      "Af8EBTADAQH/MAoGCCqGSM49BAMCA0gAMEUCIDkRGNhY3ogDeY1NcnI8iM0cs1jq\n"
                                      "HO+G5gLqvy1JkPcbAiEApiKEUNvw8PNm2RnZSFX077qkSxzqDjCBvIy0vdK/d8c=\n"
                                      "-----END CERTIFICATE-----\n";
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(QByteArray(certificate)));
    tls.setPrivateKey(QSslKey(QByteArray(key), QSsl::Ec));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

inline const QString selfSignedFingerprint = QStringLiteral(
    "C6:4F:D1:DF:18:BA:F9:2E:AA:E5:0D:DE:DD:09:29:13:3D:A6:14:D9:E3:8C:6B:26:7C:16:6A:39:8C:0B:03:95");

inline QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    image.save(&device, "JPEG", 90);
    return bytes;
}

// A picture that compresses badly, different for every seed.
inline QByteArray noiseJpeg(const QSize &size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 state = 2654435761u * quint32(seed + 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, state >> 8);
        }
    return encodeJpeg(image);
}

inline QByteArray solidJpeg(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return encodeJpeg(image);
}

// The tests' way into a camera record's stream state, to put it where a case starts from.
struct camDataProbe {
    static bool &running(camData &camera) { return camera.running; }
    static bool &receiving(camData &camera) { return camera.receiving; }
    static bool &newData(camData &camera) { return camera.newData; }
    static int &noDataMs(camData &camera) { return camera.noDataMs; }
};

// A camera record wired as the main window wires it, with its own settings.
struct wiredCamera {
    shellSettings settings;
    bool trace = false;
    int stallTimeout = 5000;
    int pixelSize = 20;
    camData camera;

    explicit wiredCamera(const QPixmap &placeholder = QPixmap()) : camera(placeholder, nullptr)
    {
        camera.wireSettings(&settings, &trace, &stallTimeout, &pixelSize);
        camera.setDefaults();
        camera.camModule.camName = QStringLiteral("Eingang");
        camera.setTileRect(QRectF(0, 0, 320, 240));
    }

    // As the main window starts a camera.
    void start(const QString &url)
    {
        camera.camModule.URL = url;
        camera.camModule.IP.clear();
        camera.start();
    }

    // One main-window tick; true once a received picture has been shown.
    bool tickShown(bool selected = false)
    {
        camera.tick(selected);
        camera.finishRender();
        return camera.framesDisplayed > 0;
    }
};
