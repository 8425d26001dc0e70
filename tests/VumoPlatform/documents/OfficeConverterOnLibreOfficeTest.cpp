// Office documents converted by LibreOffice itself, checked with documents LibreOffice wrote and read
// back by it, and with a loopback web server for what a document links.
#include "VumoPlatform/documents/linux/LibreOfficeConverter.h"
#include "support/RunTool.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using vumo::platform::LibreOfficeConverter;
using vumo::platform::OfficeConversion;
using vumo::platform::OfficeFormat;
using vumo::test::runTool;
using vumo::test::runToolOrFail;
using vumo::test::waitUntil;
using Status = OfficeConversion::Status;
using namespace std::chrono_literals;

// Sits in the global namespace, where QString lives, because GoogleTest finds printers through the
// namespace of the argument.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace vumo::platform {
// The names are picked by the enumerator's number, so they must stay in the order of the enum, and
// a new status needs a name here.
void PrintTo(OfficeConversion::Status status, std::ostream* out) {
    constexpr const char* names[] = {"converted", "failed", "timedOut", "unavailable"};
    *out << names[static_cast<int>(status)];
}
} // namespace vumo::platform

namespace {

const QString python = QStringLiteral("/usr/bin/python3");
// Used when the test runs LibreOffice itself. The converter looks along PATH instead, so a test
// can hide soffice from it and still have this one.
const QString soffice = QStringLiteral("/usr/bin/soffice");

// Plain words that every format keeps as they are, in two paragraphs.
const QString sourceText =
    QStringLiteral("Quarterly notes for the garden club\nÜber café crème, naïve façade\n");

// A Word document whose only picture is linked at the URL given as the second argument, not stored.
const QString docxWithLinkedPicture = QStringLiteral(R"(
import sys, zipfile
W = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'
parts = {
    '[Content_Types].xml': '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
    '_rels/.rels': f'<Relationships xmlns="{PKG}"><Relationship Id="rId1" Type="{R}/officeDocument" Target="word/document.xml"/></Relationships>',
    'word/_rels/document.xml.rels': f'<Relationships xmlns="{PKG}"><Relationship Id="rIdPicture" Type="{R}/image" Target="{sys.argv[2]}" TargetMode="External"/></Relationships>',
    'word/document.xml': f'<w:document xmlns:w="{W}" xmlns:r="{R}"'
        ' xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"'
        ' xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"'
        ' xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"><w:body>'
        '<w:p><w:r><w:t>Linked picture below</w:t></w:r></w:p>'
        '<w:p><w:r><w:drawing><wp:inline><wp:extent cx="914400" cy="914400"/><wp:docPr id="1" name="Picture 1"/>'
        '<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>'
        '<pic:nvPicPr><pic:cNvPr id="1" name="x.png"/><pic:cNvPicPr/></pic:nvPicPr>'
        '<pic:blipFill><a:blip r:link="rIdPicture"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>'
        '<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm><a:prstGeom prst="rect"/></pic:spPr>'
        '</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p></w:body></w:document>',
}
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as archive:
    for name, text in parts.items():
        archive.writestr(name, '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' + text)
)");

// The extension doubles as the target given to `--convert-to` and as the name under which the
// result is found.
struct FormatRow {
    OfficeFormat format;
    const char* extension;
};

const FormatRow wordFormats[] = {
    {OfficeFormat::docx, "docx"},
    {OfficeFormat::doc, "doc"},
    {OfficeFormat::rtf, "rtf"},
    {OfficeFormat::odt, "odt"},
};

// The text of a document as LibreOffice writes it as plain text, without its byte order mark.
QString plainText(const QString& path) {
    // A missing file comes back as text that names it, so a failed comparison says which document
    // was not produced.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("<missing %1>").arg(path);
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    return QString::fromUtf8(bytes);
}

class OfficeConverterOnLibreOffice : public testing::Test {
protected:
    // Documents live in `files`, apart from the profiles, so that whatever else turns up at the
    // top of the temporary folder stands out as a leftover.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("files")));
    }

    // A space in the profile's path must survive its file URL.
    QString profile() const { return m_dir.filePath(QStringLiteral("lo profile")); }
    QString file(const QString& name) const { return m_dir.filePath(QStringLiteral("files/") + name); }

    // Returns the full path. A helper with a result cannot use ASSERT, so a failed write is
    // recorded and the test goes on.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        return out.fileName();
    }
    QByteArray read(const QString& name) const {
        QFile in(file(name));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << name.toStdString();
        return in.readAll();
    }

    // LibreOffice run by the test itself, on a profile of its own, converting `names` into files/out/.
    void convertWithLibreOffice(const QString& target, const QStringList& names) const {
        // The converter's profile is not shared: LibreOffice ties a running instance to its
        // profile, and a second run on it could meet the first. The option takes a URL, hence the
        // encoding.
        QStringList arguments{QStringLiteral("-env:UserInstallation=") +
                                  QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("tool-profile")))
                                      .toString(QUrl::FullyEncoded),
                              QStringLiteral("--headless"),
                              QStringLiteral("--convert-to"),
                              target,
                              QStringLiteral("--outdir"),
                              file(QStringLiteral("out"))};
        for (const QString& name : names) {
            arguments << file(name);
        }
        runToolOrFail(soffice, arguments, vumo::test::slowToolMs);
    }

    // Work folders are left neither on success nor on failure.
    void expectNoWorkFolderLeft() const {
        // Looks only at the top of the temporary folder and accepts `files` and names containing
        // "profile". A test that puts another folder there, as the one with the web server does,
        // cannot call this.
        const QStringList entries = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            EXPECT_TRUE(entry == QStringLiteral("files") || entry.contains(QStringLiteral("profile")))
                << "left behind: " << entry.toStdString();
        }
    }

    QTemporaryDir m_dir;
};

TEST_F(OfficeConverterOnLibreOffice, ReadsWordDocumentsLibreOfficeWroteAsHtml) {
    write(QStringLiteral("source.txt"), sourceText.toUtf8());
    // One run for each format, since a run has a single target. They leave out/source.docx,
    // out/source.doc and so on.
    for (const FormatRow& row : wordFormats) {
        convertWithLibreOffice(QLatin1String(row.extension), {QStringLiteral("source.txt")});
    }

    // One converter serves all four formats, so each conversion also shows that the one before
    // left the profile usable.
    LibreOfficeConverter converter(profile());
    for (const FormatRow& row : wordFormats) {
        SCOPED_TRACE(row.extension);
        const OfficeConversion conversion =
            converter.convert(read(QStringLiteral("out/source.") + QLatin1String(row.extension)), row.format,
                              OfficeFormat::html);
        ASSERT_EQ(conversion.status, Status::converted);
        const QString html = QString::fromUtf8(conversion.output);
        EXPECT_TRUE(html.contains(QStringLiteral("<html"), Qt::CaseInsensitive));
        // Line by line, because the HTML puts markup between the paragraphs. The accented words
        // also show that the output is UTF-8 with plain letters, not entities.
        for (const QString& line : sourceText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            EXPECT_TRUE(html.contains(line)) << line.toStdString();
        }
    }
    expectNoWorkFolderLeft();
}

TEST_F(OfficeConverterOnLibreOffice, WritesHtmlAsWordDocumentsLibreOfficeReadsBack) {
    // The charset is declared so that the accented letters in the UTF-8 bytes are not read in
    // another encoding.
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>");
    for (const QString& line : sourceText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        html += QStringLiteral("<p>") + line + QStringLiteral("</p>");
    }
    html += QStringLiteral("</body></html>");

    LibreOfficeConverter converter(profile());
    // Named apart by format, so that one run reads them all back.
    QStringList names;
    for (const FormatRow& row : wordFormats) {
        SCOPED_TRACE(row.extension);
        const OfficeConversion conversion = converter.convert(html.toUtf8(), OfficeFormat::html, row.format);
        ASSERT_EQ(conversion.status, Status::converted);
        // Gives docx.docx, doc.doc and so on, which LibreOffice turns into docx.txt and doc.txt.
        // With a common base name the four results would overwrite one another.
        names << QStringLiteral("%1.%1").arg(QLatin1String(row.extension));
        write(names.last(), conversion.output);
    }
    expectNoWorkFolderLeft();

    // The part after the colon names LibreOffice's plain text export filter.
    convertWithLibreOffice(QStringLiteral("txt:Text"), names);
    for (const FormatRow& row : wordFormats) {
        // Compares the whole text, so a lost paragraph, an extra blank line or a damaged accent
        // fails, not just a missing word.
        EXPECT_EQ(plainText(file(QStringLiteral("out/%1.txt").arg(QLatin1String(row.extension)))), sourceText)
            << row.extension;
    }
}

TEST_F(OfficeConverterOnLibreOffice, FailsOnFilesThatAreNotWhatTheyClaimToBe) {
    const QString png = file(QStringLiteral("picture.png"));
    runToolOrFail(QStringLiteral("/usr/bin/convert"),
                  {QStringLiteral("-size"), QStringLiteral("16x16"), QStringLiteral("xc:red"), png});
    const QByteArray pngBytes = read(QStringLiteral("picture.png"));
    // An empty picture would turn the rows that use it into tests of empty input.
    ASSERT_FALSE(pngBytes.isEmpty());
    LibreOfficeConverter converter(profile());
    // A Word document cut short: LibreOffice wrote it, the end of the archive is gone.
    const OfficeConversion whole = converter.convert("<html><body><p>Soon cut short</p></body></html>",
                                                     OfficeFormat::html, OfficeFormat::docx);
    ASSERT_EQ(whole.status, Status::converted);

    // `from` is what the input claims to be, and in each row the claim is false or the file is
    // damaged. LibreOffice can open plain text and pictures as such, so failing here takes holding
    // it to the claimed format. Half of the .docx lacks the ZIP directory, which stands at the end
    // of the archive.
    const struct {
        const char* what;
        QByteArray input;
        OfficeFormat from;
    } rows[] = {
        {"a picture named .docx", pngBytes, OfficeFormat::docx},
        {"plain text named .docx", sourceText.toUtf8(), OfficeFormat::docx},
        {"a Word document cut short", whole.output.left(whole.output.size() / 2), OfficeFormat::docx},
        {"plain text named .doc", sourceText.toUtf8(), OfficeFormat::doc},
        {"plain text named .odt", sourceText.toUtf8(), OfficeFormat::odt},
        {"a picture named .rtf", pngBytes, OfficeFormat::rtf},
        {"plain text named .rtf", sourceText.toUtf8(), OfficeFormat::rtf},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const OfficeConversion conversion = converter.convert(row.input, row.from, OfficeFormat::html);
        // Must be `failed`, not `timedOut`: a bad file is recognised, not waited out.
        EXPECT_EQ(conversion.status, Status::failed);
        EXPECT_TRUE(conversion.output.isEmpty());
    }
    expectNoWorkFolderLeft();
}

TEST_F(OfficeConverterOnLibreOffice, StopsLibreOfficeAndAllItStartedAtTheTimeLimit) {
    const QByteArray html = "<html><body><p>Worth the wait</p></body></html>";
    // The profile does not exist yet, so LibreOffice has to create it while starting, which takes
    // longer than 200 ms.
    LibreOfficeConverter hurried(profile(), 200ms);
    EXPECT_EQ(hurried.convert(html, OfficeFormat::html, OfficeFormat::odt).status, Status::timedOut);
    // Every process of the conversion names the test's folder on its command line.
    EXPECT_TRUE(waitUntil(
        [&] {
            // pgrep exits with 1 when nothing matches and does not count itself. Polling is needed
            // because killed processes take a moment to disappear. The folder's random name keeps
            // other LibreOffice runs on the machine out of the match.
            return runTool(QStringLiteral("/usr/bin/pgrep"), {QStringLiteral("-f"), m_dir.path()}).exitCode ==
                   1;
        },
        5000))
        << runTool(QStringLiteral("/usr/bin/pgrep"), {QStringLiteral("-af"), m_dir.path()})
               .output.toStdString();
    expectNoWorkFolderLeft();

    // The profile of the stopped run still serves.
    LibreOfficeConverter patient(profile());
    // A lock or half-made profile left by the stopped run would show up here as a failure.
    const OfficeConversion conversion = patient.convert(html, OfficeFormat::html, OfficeFormat::odt);
    EXPECT_EQ(conversion.status, Status::converted);
    // An .odt file is a ZIP archive, and those start with "PK".
    EXPECT_TRUE(conversion.output.startsWith("PK"));
}

TEST_F(OfficeConverterOnLibreOffice, IsUnavailableWhileNoSofficeIsOnThePath) {
    const QByteArray path = qgetenv("PATH");
    const QByteArray html = "<html><body><p>Anyone there?</p></body></html>";
    // Created while soffice can still be found, so `unavailable` below has to come from a lookup
    // made during the call.
    LibreOfficeConverter converter(profile());

    // Points PATH at the `files` folder, which holds no soffice.
    ASSERT_TRUE(qputenv("PATH", QFile::encodeName(file(QString()))));
    const OfficeConversion missing = converter.convert(html, OfficeFormat::html, OfficeFormat::rtf);
    // Restored before the result is checked, since the second conversion needs the real PATH, as
    // do later tests in this process.
    ASSERT_TRUE(qputenv("PATH", path));
    EXPECT_EQ(missing.status, Status::unavailable);

    // Looked up again on the next call.
    const OfficeConversion found = converter.convert(html, OfficeFormat::html, OfficeFormat::rtf);
    EXPECT_EQ(found.status, Status::converted);
    EXPECT_TRUE(found.output.startsWith("{\\rtf"));
}

// A web server that logs every request it gets on its standard error, stopped with the test.
class LoopbackServer {
public:
    // Port 0 lets the system pick a free one, so parallel runs do not collide. `-u` turns off
    // Python's buffering; otherwise the line with the port could sit in the pipe. The constructor
    // does not wait: call port() before using the server.
    explicit LoopbackServer(const QString& folder) {
        m_process.setWorkingDirectory(folder);
        m_process.start(python, {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                                 QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("0")});
    }
    // Waits for the killed process to end, so that it is gone before the folder it serves is
    // deleted.
    ~LoopbackServer() {
        m_process.kill();
        m_process.waitForFinished();
    }

    // The port it listens on, once it says so; 0 when it does not.
    int port() {
        static const QRegularExpression serving(QStringLiteral("port (\\d+)"));
        QRegularExpressionMatch match;
        waitUntil([&] {
            // Output may arrive in pieces, so it is gathered and the whole text is searched each
            // time.
            m_output += m_process.readAllStandardOutput();
            match = serving.match(QString::fromUtf8(m_output));
            return match.hasMatch();
        });
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }
    // Reading empties the process's buffer, so the log is kept and each call returns everything
    // logged so far, not just what is new.
    QString requests() {
        m_log += m_process.readAllStandardError();
        return QString::fromUtf8(m_log);
    }

private:
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_log;
};

TEST_F(OfficeConverterOnLibreOffice, FetchesNothingADocumentLinks) {
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("site")));
    const QString site = m_dir.filePath(QStringLiteral("site"));
    runToolOrFail(QStringLiteral("/usr/bin/convert"),
                  {QStringLiteral("-size"), QStringLiteral("16x16"), QStringLiteral("xc:blue"),
                   site + QStringLiteral("/x.png")});
    LoopbackServer server(site);
    // Once the port is known the server is listening, so a fetch during the conversion would reach
    // it and be logged.
    const int port = server.port();
    ASSERT_NE(port, 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/x.png").arg(port);
    // With `-c`, the arguments after the script start at sys.argv[1]: first the file to write,
    // then the picture's address.
    runToolOrFail(python,
                  {QStringLiteral("-c"), docxWithLinkedPicture, file(QStringLiteral("linked.docx")), url});

    LibreOfficeConverter converter(profile());
    const OfficeConversion conversion =
        converter.convert(read(QStringLiteral("linked.docx")), OfficeFormat::docx, OfficeFormat::html);
    ASSERT_EQ(conversion.status, Status::converted);
    // Shows that the document was really opened and converted; otherwise the absence of a request
    // would prove nothing.
    EXPECT_TRUE(conversion.output.contains("Linked picture below"));

    // A request of our own closes the log: whatever came before it has been read once it shows.
    runToolOrFail(python,
                  {QStringLiteral("-c"),
                   QStringLiteral("import sys, urllib.request; urllib.request.urlopen(sys.argv[1]).read()"),
                   url + QStringLiteral("?closing")});
    ASSERT_TRUE(waitUntil([&] { return server.requests().contains(QStringLiteral("/x.png?closing")); }));
    // A fetch by LibreOffice would be logged as "/x.png HTTP/1.1". The test's own request has
    // "?closing" before the space, so it does not match.
    EXPECT_FALSE(server.requests().contains(QStringLiteral("/x.png HTTP")))
        << server.requests().toStdString();
}

} // namespace
