#pragma once

#include "VumoKit/lanes/DocumentFormat.h"

namespace vumo::kit {
class SettingsStore;
}

namespace vumo::services {

// The document-conversion targets a drag is configured with; never a format that may not serve.
class DropOptions {
public:
    // A PDF target that is not one of the PDF targets becomes docx; a text target that is not one of
    // the text targets becomes pdf.
    DropOptions(kit::DocumentFormat pdfTarget = kit::DocumentFormat::docx,
                kit::DocumentFormat textTarget = kit::DocumentFormat::pdf);

    kit::DocumentFormat pdfTarget() const { return m_pdfTarget; }
    kit::DocumentFormat textTarget() const { return m_textTarget; }

    friend bool operator==(const DropOptions&, const DropOptions&) = default;

private:
    kit::DocumentFormat m_pdfTarget;
    kit::DocumentFormat m_textTarget;
};

// The options the user's settings give.
DropOptions dropOptions(const kit::SettingsStore& settings);

} // namespace vumo::services
