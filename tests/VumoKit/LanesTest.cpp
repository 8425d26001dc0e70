/*
 * Checks where dropped files can go and which document formats they are recognised as. Pipeline
 * ids supply the id, name and symbol that a lane falls back to, while the shelf and AirDrop lanes
 * stand apart as primary ones. Format matching is driven by a table of addresses, each parsed to a
 * Url first. The target lists are then checked against the rule that says which formats can be
 * converted to.
 */
#include "VumoKit/lanes/DocumentFormat.h"
#include "VumoKit/lanes/DropLane.h"
#include "VumoKit/lanes/PipelineID.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace vumo::kit;

TEST(PipelineID, RawValuesAreExact) {
    EXPECT_EQ(fromRawValue<PipelineID>("copyPaths"), PipelineID::copyPaths);
    EXPECT_FALSE(fromRawValue<PipelineID>("CopyPaths"));
    EXPECT_FALSE(fromRawValue<PipelineID>("copy_paths"));
    EXPECT_EQ(allCases<PipelineID>().front(), PipelineID::compressImage);
    EXPECT_EQ(allCases<PipelineID>().back(), PipelineID::copyPaths);
    EXPECT_EQ(displayName(PipelineID::copyPaths), "Copy path");
    EXPECT_EQ(symbol(PipelineID::stripEXIF), "eye.slash");
}

TEST(DropLane, PipelineLanesFallBackToThePipelineAndCompareById) {
    const DropLane titled = DropLane::pipeline(PipelineID::documentConvert, "To Word");
    const DropLane plain = DropLane::pipeline(PipelineID::documentConvert);
    EXPECT_EQ(titled.displayName(), "To Word");
    EXPECT_EQ(titled.symbol(), "doc.on.doc");
    EXPECT_EQ(plain.displayName(), "Convert document");
    // Title and symbol are overridden independently: passing no title still lets "star" replace
    // the pipeline's symbol.
    EXPECT_EQ(DropLane::pipeline(PipelineID::zip, std::nullopt, "star").symbol(), "star");
    EXPECT_EQ(titled.id(), "documentConvert");
    // Identity is the id alone, so a custom title does not make a different lane, and the same
    // title on another pipeline does not make an equal one.
    EXPECT_EQ(titled, plain);
    EXPECT_NE(titled, DropLane::pipeline(PipelineID::zip, "To Word"));
    EXPECT_EQ(titled.pipelineID(), PipelineID::documentConvert);
    EXPECT_FALSE(titled.isPrimary());

    // Four lanes go in and three remain, because titled and plain share the id "documentConvert".
    // The hash must therefore depend on nothing that equality ignores; hashing the title too could
    // keep both.
    const std::unordered_set<DropLane> lanes{titled, plain, DropLane::shelf(), DropLane::airDrop()};
    EXPECT_EQ(lanes.size(), 3u);
}

TEST(DropLane, ShelfAndAirDropAreThePrimaryLanes) {
    EXPECT_EQ(DropLane::shelf().id(), "shelf");
    EXPECT_EQ(DropLane::airDrop().id(), "airdrop");
    EXPECT_EQ(DropLane::shelf().displayName(), "Files Tray");
    EXPECT_EQ(DropLane::airDrop().symbol(), "dot.radiowaves.right");
    EXPECT_TRUE(DropLane::shelf().isPrimary());
    EXPECT_TRUE(DropLane::airDrop().isPrimary());
    // A primary lane has no pipeline behind it, so callers must handle the empty result before
    // using the id.
    EXPECT_FALSE(DropLane::shelf().pipelineID());
    EXPECT_NE(DropLane::shelf(), DropLane::airDrop());
}

TEST(DocumentFormat, MatchingGoesByTheLastExtensionInAnyCase) {
    // The extension comes from the last path component, after trailing slashes are dropped and
    // without query or fragment. So "bundle.rtfd/" matches rtfd, "folder.pdf/README" matches
    // nothing, and "archive.tar.gz" is judged by "gz". A name ending in a bare dot has no
    // extension, and the ".org" of a host does not count as one.
    const std::vector<std::pair<const char*, std::optional<DocumentFormat>>> cases{
        {"file:///tmp/Report.PDF", DocumentFormat::pdf},
        {"file:///tmp/Letter.DOCX", DocumentFormat::docx},
        {"file:///tmp/old.doc", DocumentFormat::doc},
        {"file:///tmp/notes.text", DocumentFormat::txt},
        {"file:///tmp/page.htm", DocumentFormat::html},
        {"file:///tmp/bundle.rtfd", DocumentFormat::rtfd},
        {"file:///tmp/My%20File.odt", DocumentFormat::odt},
        {"file:///tmp/My File.odt", DocumentFormat::odt},
        {"file:///tmp/bundle.rtfd/", DocumentFormat::rtfd},
        {"file:///tmp/Report.pdf//", DocumentFormat::pdf},
        {"file:///", std::nullopt},
        {"file:///tmp/trailing./", std::nullopt},
        {"file:///tmp/a.txt?version=2#top", DocumentFormat::txt},
        {"file:///tmp/archive.tar.gz", std::nullopt},
        {"file:///tmp/Essay.pages", std::nullopt},
        {"file:///tmp/README", std::nullopt},
        {"file:///tmp/folder.pdf/README", std::nullopt},
        {"file:///tmp/trailing.", std::nullopt},
        {"https://example.org", std::nullopt},
        {"not a url.pdf", std::nullopt},
    };
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(matchingDocumentFormat(Url::parse(address)), expected) << address;
    }
}

TEST(DocumentFormat, TargetListsOfferOnlyConvertibleOtherFormats) {
    EXPECT_FALSE(canBeTarget(DocumentFormat::rtfd));
    EXPECT_EQ(label(DocumentFormat::doc), "Word");
    EXPECT_EQ(pathExtension(DocumentFormat::html), "html");
    // Each list leaves out its own source format, since converting a PDF to PDF would be
    // pointless, and may hold only formats that canBeTarget accepts. Adding rtfd to either list
    // would fail here.
    for (DocumentFormat f : pdfTargets) {
        EXPECT_TRUE(canBeTarget(f));
        EXPECT_NE(f, DocumentFormat::pdf);
    }
    for (DocumentFormat f : textTargets) {
        EXPECT_TRUE(canBeTarget(f));
        EXPECT_NE(f, DocumentFormat::txt);
    }
    EXPECT_EQ(pdfTargets.front(), DocumentFormat::docx);
    EXPECT_EQ(textTargets.front(), DocumentFormat::pdf);
}
