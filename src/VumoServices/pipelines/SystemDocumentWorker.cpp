/*
 * Loads document files into QTextDocument objects and writes such documents out again. HTML is the
 * bridge to the office formats: the converter turns them into HTML on reading and takes HTML on
 * writing, while plain text and HTML need no converter. Reading for paging builds on read() and
 * adds the page geometry, and PDF text is joined from the pages the text reader gives. Failures
 * are returned as PipelineError values, which name the input on reading and the intended output on
 * writing.
 */
#include "VumoServices/pipelines/SystemDocumentWorker.h"

#include "VumoServices/pipelines/PipelineSupport.h"

#include "VumoPlatform/files/AtomicFile.h"
#include "VumoPlatform/files/RegularFile.h"
#include "VumoServices/pipelines/DocumentType.h"
#include "VumoServices/pipelines/PageStyle.h"
#include "VumoServices/pipelines/PlainTextDecoding.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringDecoder>

#include <algorithm>

namespace vumo::services {

namespace {

using platform::OfficeConversion;
using platform::OfficeFormat;

// What a conversion that did not succeed means for the user; `failed` names the file concerned.
std::optional<PipelineError> officeFailure(OfficeConversion::Status status, const PipelineError& failed) {
    switch (status) {
    case OfficeConversion::Status::converted:
        return std::nullopt;
    // A missing converter gets its own message, since the file concerned is not the cause.
    case OfficeConversion::Status::unavailable:
        return PipelineError::toolFailed(
            QStringLiteral("LibreOffice is needed to convert Word, RTF and ODT documents"));
    // Both leave the switch for the caller's error, so a timeout reads like any other failed
    // conversion.
    case OfficeConversion::Status::failed:
    case OfficeConversion::Status::timedOut:
        break;
    }
    return failed;
}

// The converter's name for a format, or none for those it is not used for. An rtfd maps to rtf
// because read() passes on the RTF file inside the folder.
std::optional<OfficeFormat> officeFormat(kit::DocumentFormat format) {
    switch (format) {
    case kit::DocumentFormat::docx:
        return OfficeFormat::docx;
    case kit::DocumentFormat::doc:
        return OfficeFormat::doc;
    case kit::DocumentFormat::rtf:
    case kit::DocumentFormat::rtfd:
        return OfficeFormat::rtf;
    case kit::DocumentFormat::odt:
        return OfficeFormat::odt;
    case kit::DocumentFormat::pdf:
    case kit::DocumentFormat::html:
    case kit::DocumentFormat::txt:
        return std::nullopt;
    }
    return std::nullopt;
}

// An empty document whose default font is the system font at 12 points. It applies wherever the
// content sets no font, as in plain text.
std::unique_ptr<QTextDocument> newDocument() {
    auto document = std::make_unique<QTextDocument>();
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(12);
    document->setDefaultFont(font);
    return document;
}

std::optional<QByteArray> contentsOf(const QString& path) {
    QFile file;
    if (!platform::openRegularFile(file, path)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even after an error, so only error() tells a cut-off read from
    // a whole one. An empty file gives empty bytes, not none.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

// An HTML file's text in the encoding it declares; one that declares none, or one this system cannot
// decode or that its bytes do not follow, is taken as plain text is.
QString htmlText(const QByteArray& bytes) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (decoder.isValid()) {
        QString text = decoder.decode(bytes);
        // Errors are known only after decoding, so the text is made first and dropped if the bytes
        // do not fit. A file declared as UTF-8 with the byte 0xE9 before a space ends up in
        // decodePlainText(), which reads that byte as "é".
        if (!decoder.hasError()) {
            return text;
        }
    }
    return decodePlainText(bytes);
}

} // namespace

std::variant<DocumentWorker::Read, PipelineError>
SystemDocumentWorker::read(const QString& path, const std::atomic<bool>* stopRequested) {
    // Built up front because an unknown format, a PDF, unreadable bytes and a failed conversion
    // all end in this error.
    const PipelineError unreadable = PipelineError::readFailed(PipelineSupport::lastPathComponent(path));
    const auto format = documentFormat(QUrl::fromLocalFile(path));
    // PDFs are refused here because they go through readPDF() and the text reader instead.
    if (!format || *format == kit::DocumentFormat::pdf) {
        return unreadable;
    }
    // An RTFD document is a folder; its text is the RTF file inside.
    const auto bytes =
        contentsOf(*format == kit::DocumentFormat::rtfd ? path + QStringLiteral("/TXT.rtf") : path);
    if (!bytes) {
        return unreadable;
    }
    // The attributes start empty and stay so for plain text and HTML; only a converted document
    // gets a page style.
    Read result{newDocument(), {}};
    if (*format == kit::DocumentFormat::txt) {
        result.text->setPlainText(decodePlainText(*bytes));
        return result;
    }
    if (*format == kit::DocumentFormat::html) {
        result.text->setHtml(htmlText(*bytes));
        return result;
    }
    // The formats for which officeFormat() gives none have returned by now, so its result can be
    // dereferenced.
    const OfficeConversion converted =
        m_converter->convert(*bytes, *officeFormat(*format), OfficeFormat::html, stopRequested);
    if (auto failure = officeFailure(converted.status, unreadable)) {
        return *failure;
    }
    // The same decoded string fills the document and is searched for the page style.
    const QString html = QString::fromUtf8(converted.output);
    result.text->setHtml(html);
    result.attributes = pageStyle(html);
    return result;
}

std::variant<DocumentWorker::Paged, PipelineError>
SystemDocumentWorker::readForPaging(const QString& path, std::optional<QSizeF> fallbackPaper,
                                    const std::atomic<bool>* stopRequested) {
    auto read = this->read(path, stopRequested);
    if (auto* error = std::get_if<PipelineError>(&read)) {
        return *error;
    }
    auto& document = std::get<Read>(read);
    // Only the text is moved out, so the attributes can still be read for the geometry.
    return Paged{std::move(document.text), pageGeometry(document.attributes, fallbackPaper)};
}

std::variant<std::unique_ptr<QTextDocument>, PipelineError>
SystemDocumentWorker::readPDF(const QString& path, const std::atomic<bool>* stopRequested) {
    const platform::PdfText pdf = m_pdfText->read(path, stopRequested);
    // Only a PDF that was read goes on; the other outcomes return an error naming the file.
    switch (pdf.status) {
    case platform::PdfText::Status::read:
        break;
    case platform::PdfText::Status::notPdf:
        return PipelineError::readFailed(PipelineSupport::lastPathComponent(path));
    case platform::PdfText::Status::locked:
        return PipelineError::locked(PipelineSupport::lastPathComponent(path));
    }
    QString text;
    for (const auto& page : pdf.pages) {
        // A page without a value adds neither text nor a line break.
        if (!page) {
            continue;
        }
        // The break goes before a page, and only once there is text, so the result never starts
        // with an added one. Pages "A", none and "B" give "A", a line break and "B".
        if (!text.isEmpty()) {
            text += QLatin1Char('\n');
        }
        text += *page;
    }
    // all_of is true for an empty range, so a PDF with no pages ends here too.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); })) {
        // Pages without text are taken to be scanned pictures.
        return PipelineError::noText(PipelineSupport::lastPathComponent(path));
    }
    auto document = newDocument();
    document->setPlainText(text);
    return document;
}

std::optional<PipelineError>
SystemDocumentWorker::write(const QTextDocument& text, const QString& destination, kit::DocumentFormat format,
                            const QString& outputName, const std::atomic<bool>* stopRequested) {
    if (!documentType(format) || !kit::canBeTarget(format)) {
        return PipelineError::unsupported();
    }
    // The branches only fill these bytes, and the destination is first touched after them, so a
    // failed conversion writes nothing there.
    QByteArray bytes;
    if (format == kit::DocumentFormat::txt) {
        bytes = text.toPlainText().toUtf8();
    } else if (format == kit::DocumentFormat::html) {
        bytes = text.toHtml().toUtf8();
    } else {
        const OfficeConversion converted = m_converter->convert(text.toHtml().toUtf8(), OfficeFormat::html,
                                                                *officeFormat(format), stopRequested);
        // The reason is left empty here; only the file write below supplies one.
        if (auto failure = officeFailure(converted.status, PipelineError::writeFailed(outputName, {}))) {
            return failure;
        }
        bytes = converted.output;
    }
    // The error names outputName because the destination may be a temporary path the user would
    // not recognise.
    if (QString reason; !platform::writeFileAtomically(destination, bytes, &reason)) {
        return PipelineError::writeFailed(outputName, reason);
    }
    return std::nullopt;
}

std::optional<PipelineError> SystemDocumentWorker::writePDF(QTextDocument& text, const PageGeometry& page,
                                                            const QString& destination,
                                                            const QString& outputName) {
    // The shared page limit is passed along, and a false result becomes a write error with the
    // reason given.
    if (QString reason; !platform::writePaginatedPdf(text, page, destination, platform::pageLimit, &reason)) {
        return PipelineError::writeFailed(outputName, reason);
    }
    return std::nullopt;
}

} // namespace vumo::services
