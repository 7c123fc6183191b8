#include "AVFoundation/Files/DeclaredSizes.h"

#include <array>
#include <string_view>

namespace AVFoundation {
namespace {

using Problem = std::optional<std::string>;

struct Box {
    char code[5] = {};
    uint64_t payload = 0; // first byte after the header
    uint64_t end = 0;     // one past the last byte

    std::string_view type() const { return std::string_view(code, 4); }
    uint64_t length() const { return end - payload; }
};

// Where the walk is: the handler of the track being walked decides how its sample entries are laid out.
struct Walk {
    const FileBytes& file;
    uint64_t boxes = 0;
    std::array<char, 4> handler{};

    bool handles(std::string_view type) const { return std::string_view(handler.data(), 4) == type; }
};

constexpr unsigned maximumDepth = 16;

// Boxes that hold a list of boxes, walked for the tables inside them.
bool holdsBoxes(std::string_view type) {
    for (std::string_view container : {"moov", "trak", "mdia", "minf", "stbl", "dinf", "edts", "udta", "mvex",
                                       "moof", "traf", "mfra", "cmov", "wave"})
        if (type == container)
            return true;
    return false;
}

// A table of `entries` entries of `entryBytes` bytes each that starts `at` bytes into a box fits.
Problem tableFits(const Box& box, uint64_t at, uint64_t entries, uint64_t entryBytes) {
    if (at > box.length() || (entryBytes > 0 && entries > (box.length() - at) / entryBytes))
        return doesNotFit("box declares more entries than it holds", box.code);
    return std::nullopt;
}

// The length of an MPEG-4 descriptor: one to four bytes of seven bits each.
struct Descriptor {
    uint8_t tag = 0;
    uint64_t body = 0; // first byte after the length
    uint64_t length = 0;
};

std::optional<Descriptor> descriptorAt(const FileBytes& file, uint64_t offset, uint64_t end) {
    Descriptor descriptor;
    const auto tag = file.bigEndian(offset, 1);
    if (!tag || offset >= end)
        return std::nullopt;
    descriptor.tag = uint8_t(*tag);
    uint64_t at = offset + 1;
    for (int i = 0; i < 4; ++i, ++at) {
        const auto byte = file.bigEndian(at, 1);
        if (!byte || at >= end)
            return std::nullopt;
        descriptor.length = descriptor.length << 7 | (*byte & 0x7F);
        if (!(*byte & 0x80)) {
            descriptor.body = at + 1;
            return descriptor;
        }
    }
    descriptor.body = at;
    return descriptor;
}

// The descriptors of an 'esds' box from `offset` to `end`, and those nested in the elementary
// stream and decoder configuration descriptors: every length fits in what holds it.
Problem descriptorsFit(const FileBytes& file, const Box& box, uint64_t offset, uint64_t end, unsigned depth) {
    while (offset < end) {
        const auto descriptor = descriptorAt(file, offset, end);
        if (!descriptor || descriptor->length > end - descriptor->body)
            return doesNotFit("box holds a descriptor that runs past its end", box.code);
        const uint64_t descriptorEnd = descriptor->body + descriptor->length;
        uint64_t nested = 0;        // fixed fields before nested descriptors, 0 for none
        if (descriptor->tag == 3) { // elementary stream: id, flags and what the flags add
            const uint64_t flags = file.bigEndian(descriptor->body + 2, 1).value_or(0);
            nested = 3 + (flags & 0x80 ? 2 : 0) + (flags & 0x20 ? 2 : 0);
            if (flags & 0x40)
                nested += 1 + file.bigEndian(descriptor->body + nested, 1).value_or(0);
        } else if (descriptor->tag == 4) { // decoder configuration
            nested = 13;
        }
        if (nested > 0 && depth < 4 && nested <= descriptor->length)
            if (auto problem = descriptorsFit(file, box, descriptor->body + nested, descriptorEnd, depth + 1))
                return problem;
        offset = descriptorEnd;
    }
    return std::nullopt;
}

Problem walkBoxes(Walk& walk, uint64_t offset, uint64_t end, unsigned depth, std::string_view parent);

// The sample entries of an 'stsd' box; those of sound and video tracks hold boxes of their own
// after fields whose length depends on the handler (and for sound, on the entry's version).
Problem sampleEntriesFit(Walk& walk, const Box& box, unsigned depth) {
    const uint64_t entries = walk.file.bigEndian(box.payload + 4, 4).value_or(0);
    if (auto problem = tableFits(box, 8, entries, 8))
        return problem;
    uint64_t offset = box.payload + 8;
    for (uint64_t i = 0; i < entries; ++i) {
        const uint64_t size = walk.file.bigEndian(offset, 4).value_or(0);
        if (size < 16 || size > box.end - offset)
            return doesNotFit("box holds a sample entry that does not fit", box.code);
        uint64_t fields = 0;
        if (walk.handles("soun")) {
            const uint64_t version = walk.file.bigEndian(offset + 16, 2).value_or(0);
            fields = version == 1 ? 44 : version == 2 ? 64 : 28;
        } else if (walk.handles("vide")) {
            fields = 78;
        }
        if (fields > 0 && 8 + fields <= size)
            if (auto problem = walkBoxes(walk, offset + 8 + fields, offset + size, depth + 1, box.type()))
                return problem;
        offset += size;
    }
    return std::nullopt;
}

// The checks of one box's own contents: the tables that decoding libraries allocate from their
// entry counts.
Problem contentsFit(Walk& walk, const Box& box, unsigned depth) {
    const FileBytes& file = walk.file;
    const auto number = [&](uint64_t at, unsigned width = 4) {
        return file.bigEndian(box.payload + at, width).value_or(0);
    };
    const std::string_view type = box.type();
    const uint64_t version = number(0, 1);
    if (type == "stts" || type == "ctts" || type == "co64")
        return tableFits(box, 8, number(4), 8);
    if (type == "stsc")
        return tableFits(box, 8, number(4), 12);
    if (type == "stco" || type == "stss" || type == "stps")
        return tableFits(box, 8, number(4), 4);
    if (type == "dref" || type == "keys")
        return tableFits(box, 8, number(4), 8);
    if (type == "elst")
        return tableFits(box, 8, number(4), version == 1 ? 20 : 12);
    if (type == "stsd")
        return sampleEntriesFit(walk, box, depth);
    if (type == "stsz") {
        const uint64_t sampleSize = number(4), samples = number(8);
        if (sampleSize == 0)
            return tableFits(box, 12, samples, 4);
        // Samples of one size are all stored in the file.
        if (samples > file.size() / sampleSize)
            return doesNotFit("box declares more samples than the file holds", box.code);
        return std::nullopt;
    }
    if (type == "stz2") {
        const uint64_t bits = number(7, 1), samples = number(8);
        if (bits != 4 && bits != 8 && bits != 16)
            return doesNotFit("box has an unknown field size", box.code);
        if (samples > (box.length() < 12 ? 0 : (box.length() - 12) * 8 / bits))
            return doesNotFit("box declares more entries than it holds", box.code);
        return std::nullopt;
    }
    if (type == "sbgp")
        return tableFits(box, version == 1 ? 16 : 12, number(version == 1 ? 12 : 8), 8);
    if (type == "sgpd")
        return tableFits(box, version >= 1 ? 16 : 12, number(version >= 1 ? 12 : 8), 1);
    if (type == "trun") {
        const uint64_t flags = number(0) & 0xFFFFFF, samples = number(4);
        const uint64_t optional = (flags & 0x1 ? 4 : 0) + (flags & 0x4 ? 4 : 0);
        const uint64_t perSample = 4 * ((flags & 0x100 ? 1 : 0) + (flags & 0x200 ? 1 : 0) +
                                        (flags & 0x400 ? 1 : 0) + (flags & 0x800 ? 1 : 0));
        if (samples > file.size())
            return doesNotFit("box declares more samples than the file holds", box.code);
        return tableFits(box, 8 + optional, samples, perSample);
    }
    if (type == "tfra") {
        const uint64_t sizes = number(8);
        const uint64_t entryBytes =
            (version == 1 ? 16 : 8) + ((sizes >> 4) & 3) + ((sizes >> 2) & 3) + (sizes & 3) + 3;
        return tableFits(box, 16, number(12), entryBytes);
    }
    if (type == "saiz") {
        const uint64_t at = number(0) & 1 ? 12 : 4; // after the optional auxiliary information type
        if (number(at, 1) != 0)
            return std::nullopt; // one size for every sample: no table
        return tableFits(box, at + 5, number(at + 1), 1);
    }
    if (type == "senc")
        return tableFits(box, 8, number(4), 1);
    if (type == "pssh" && version > 0)
        return tableFits(box, 24, number(20), 16);
    if (type == "esds")
        return box.length() < 4 ? std::nullopt : descriptorsFit(file, box, box.payload + 4, box.end, 0);
    if (type == "cmvd") {
        // A compressed movie header: zlib inflates at most about 1032 times.
        if (box.length() < 4 || number(0) / 1032 > box.length() - 4)
            return doesNotFit("box inflates to more than it can hold", box.code);
        return std::nullopt;
    }
    return std::nullopt;
}

Problem walkBoxes(Walk& walk, uint64_t offset, uint64_t end, unsigned depth, std::string_view parent) {
    if (depth > maximumDepth)
        return "The file is damaged: its boxes are nested deeper than a real file's";
    const FileBytes& file = walk.file;
    // Fewer than 8 bytes left is no box: QuickTime ends some lists with four zero bytes.
    while (end - offset >= 8) {
        if (++walk.boxes > maximumStructureEntries)
            return "The file is damaged: it has far more boxes than an audio file holds";
        Box box;
        file.read(offset + 4, box.code, 4);
        uint64_t size = file.bigEndian(offset, 4).value_or(0);
        uint64_t header = 8;
        if (size == 1) {
            if (end - offset < 16)
                return doesNotFit("box header runs past the end of what holds it", box.code);
            size = file.bigEndian(offset + 8, 8).value_or(0);
            header = 16;
        } else if (size == 0) {
            size = end - offset; // to the end of what holds it
        }
        if (size < header)
            return doesNotFit("box is smaller than its header", box.code);
        if (size > end - offset)
            return doesNotFit(depth == 0 ? "box runs past the end of the file"
                                         : "box runs past the end of the box that holds it",
                              box.code);
        box.payload = offset + header;
        box.end = offset + size;

        // A track's media handler; QuickTime also puts a data handler's 'hdlr' in 'minf'.
        if (box.type() == "trak")
            walk.handler = {};
        if (box.type() == "hdlr" && parent == "mdia") {
            walk.handler = {};
            if (box.length() >= 12)
                file.read(box.payload + 8, walk.handler.data(), 4);
        }
        if (auto problem = contentsFit(walk, box, depth))
            return problem;
        if (holdsBoxes(box.type()) || box.type() == "meta") {
            // An ISO 'meta' box starts with a version and flags (zero); a QuickTime one does not.
            const uint64_t skip = box.type() == "meta" && file.bigEndian(box.payload, 4) == 0 ? 4 : 0;
            if (skip <= box.length())
                if (auto problem = walkBoxes(walk, box.payload + skip, box.end, depth + 1, box.type()))
                    return problem;
        }
        offset = box.end;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> mp4BoxSizeProblem(const FileBytes& file, uint64_t start) {
    Walk walk{file};
    return walkBoxes(walk, start, file.size(), 0, {});
}

} // namespace AVFoundation
