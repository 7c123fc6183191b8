/*
 * Orders titles by a locale's rules, ignoring case and reading runs of digits as numbers, so that
 * "Track 2" comes before "Track 10", and lets Foundation's standard comparison settle what the
 * collator finds equal.
 */
#include "Services/MediaPlayer/TitleCollation.h"

#include "Foundation/StandardCompare.h"

#include <QCollator>
#include <QLocale>
#include <QString>

namespace UIKit {

namespace {

QLocale collationLocale(const std::string& name) {
    const QLocale locale = name.empty() ? QLocale::system() : QLocale(QString::fromStdString(name));
    // The C locale, which Qt also gives for a name it does not know, has no language's sorting
    // rules, so English takes its place.
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

struct TitleCollation::Collator {
    QCollator collator;
};

TitleCollation::TitleCollation(const std::string& localeName)
    : collator_(std::make_unique<Collator>(Collator{QCollator(collationLocale(localeName))})) {
    collator_->collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator_->collator.setNumericMode(true);
}

// Defaulted here, where Collator is complete, as unique_ptr needs to delete it.
TitleCollation::~TitleCollation() = default;

int TitleCollation::compare(std::string_view a, std::string_view b) const {
    if (const int order = collator_->collator.compare(text(a), text(b)))
        return order < 0 ? -1 : 1;
    return Foundation::localizedStandardCompare(a, b);
}

} // namespace UIKit
