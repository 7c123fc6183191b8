#include "AVFoundation/Files/DeclaredSizes.h"

#include <span>
#include <string_view>

namespace AVFoundation {

std::string doesNotFit(const std::string& what, const char* code) {
    std::string name;
    for (int i = 0; i < 4 && code[i]; ++i)
        name += code[i] >= 0x20 && code[i] < 0x7F ? code[i] : '?';
    return "The file is damaged or truncated: its '" + name + "' " + what;
}

namespace {

using Problem = std::optional<std::string>;

constexpr const char* tooManyChunks = "The file is damaged: it has far more chunks than an audio file holds";

struct Chunk {
    char code[5] = {};
};

Chunk chunkAt(const FileBytes& file, uint64_t offset) {
    Chunk chunk;
    file.read(offset, chunk.code, 4);
    return chunk;
}

bool isPadding(const Chunk& chunk) {
    return std::string_view(chunk.code, 4) == std::string_view("\0\0\0\0", 4);
}

// A count of entries inside a chunk's payload, and the room each entry takes at least.
struct ChunkTable {
    const char* code;
    unsigned countAt;    // bytes into the payload
    unsigned countWidth; // bytes
    unsigned entriesAt;  // bytes into the payload
    unsigned entryBytes; // at least; 0 for entries that need not be stored here, each of which
                         // stands for at least a byte elsewhere in the file
};

// Tables whose counts the libraries loop or allocate over: RIFF cue points, sampler loops and
// playlists; AIFF markers and comments; CAF packet sizes, markers and strings.
constexpr ChunkTable waveTables[] = {{"cue ", 0, 4, 4, 24}, {"smpl", 28, 4, 36, 24}, {"plst", 0, 4, 4, 12}};
constexpr ChunkTable aiffTables[] = {{"MARK", 0, 2, 2, 8}, {"COMT", 0, 2, 2, 8}};
constexpr ChunkTable cafTables[] = {{"pakt", 0, 8, 24, 0},
                                    {"mark", 4, 4, 8, 28},
                                    {"strg", 0, 4, 4, 12},
                                    {"info", 0, 4, 4, 2},
                                    {"regn", 4, 4, 8, 12}};

Problem tableProblem(const FileBytes& file, const Chunk& chunk, uint64_t payload, uint64_t length,
                     std::span<const ChunkTable> tables, bool bigEndian) {
    for (const ChunkTable& table : tables) {
        if (std::string_view(chunk.code, 4) != table.code)
            continue;
        if (length < table.entriesAt)
            return doesNotFit("chunk is too small for its fields", chunk.code);
        const uint64_t at = payload + table.countAt;
        const uint64_t count =
            (bigEndian ? file.bigEndian(at, table.countWidth) : file.littleEndian(at, table.countWidth))
                .value_or(0);
        const uint64_t room = table.entryBytes ? (length - table.entriesAt) / table.entryBytes : file.size();
        if (count > room)
            return doesNotFit("chunk declares more entries than it holds", chunk.code);
    }
    return std::nullopt;
}

// What one chunk tells the walk: where the next chunk begins, or that the walk ends there, with
// the problem it found or without one (what follows is the audio, or data after the form).
struct Step {
    std::optional<uint64_t> next;
    Problem problem;

    static Step to(uint64_t offset) { return {offset, std::nullopt}; }
    static Step stop() { return {}; }
    static Step fail(std::string why) { return {std::nullopt, std::move(why)}; }
};

// The walk every chunk container shares: chunk after chunk from `offset` while a chunk header of
// `headerBytes` fits in the file, up to zero bytes where a chunk's code belongs (padding after the
// last chunk), and at most maximumStructureEntries chunks. `visit(chunk, offset)` checks the sizes
// one chunk declares and answers its Step.
template <typename Visit>
Problem walkChunks(const FileBytes& file, uint64_t offset, uint64_t headerBytes, Visit visit) {
    for (uint64_t count = 0; offset + headerBytes <= file.size(); ++count) {
        if (count == maximumStructureEntries)
            return tooManyChunks;
        const Chunk chunk = chunkAt(file, offset);
        if (isPadding(chunk))
            break;
        Step step = visit(chunk, offset);
        if (!step.next)
            return std::move(step.problem);
        offset = *step.next;
    }
    return std::nullopt;
}

// Where a form that begins at `start` ends when `declared` bytes follow its `header` bytes.
// Chunks are walked to the end of the file; one that runs past it is damage inside the form and
// trailing data (an appended tag, padding) after it. A form whose length is unset (too small to
// hold anything, or all ones as while it is written) or past the end of the file reaches to the
// end of the file.
uint64_t formEnd(const FileBytes& file, uint64_t start, uint64_t header, uint64_t declared) {
    const uint64_t room = file.size() - start;
    if (declared <= 4 || declared >= 0xFFFFFFFF || room < header || declared > room - header)
        return file.size();
    return start + header + declared;
}

// A RIFF or AIFF form: chunks with a four-character code and a 32-bit size, a pad byte after odd
// sizes.
struct Form {
    uint64_t end;               // see formEnd
    std::string_view audioCode; // the chunk that holds the samples
    std::span<const ChunkTable> tables;
    bool bigEndian;
};

// The checks of a form's chunk of `size` bytes at `offset`, and where the next one begins. A chunk
// that runs past the end of the file is damage, unless it is the audio of a recording cut short
// (a copy or a download that stopped), whose samples run to the end of the file and are read as
// far as they are there, or it lies past the form's end.
Step formChunk(const FileBytes& file, const Form& form, const Chunk& chunk, uint64_t offset, uint64_t size) {
    if (size > file.size() - offset - 8) {
        if (offset >= form.end || std::string_view(chunk.code, 4) == form.audioCode)
            return Step::stop();
        return Step::fail(doesNotFit("chunk runs past the end of the file", chunk.code));
    }
    if (auto problem = tableProblem(file, chunk, offset + 8, size, form.tables, form.bigEndian))
        return Step::fail(std::move(*problem));
    return Step::to(offset + 8 + size + (size & 1));
}

// RIFF family, little-endian sizes (big-endian in RIFX). A data chunk of 0xFFFFFFFF bytes is one
// still being written (to the end of the file), or in RF64 and BW64 one whose real size the 'ds64'
// chunk gives.
Problem waveProblem(const FileBytes& file, uint64_t start) {
    const bool bigEndian = file.hasTag(start, "RIFX");
    const bool sizesInTable = file.hasTag(start, "RF64") || file.hasTag(start, "BW64");
    const auto number = [&](uint64_t at) {
        return (bigEndian ? file.bigEndian(at, 4) : file.littleEndian(at, 4)).value_or(0);
    };
    Form form{formEnd(file, start, 8, number(start + 4)), "data", waveTables, bigEndian};
    std::optional<uint64_t> tableDataSize;
    return walkChunks(file, start + 12, 8, [&](const Chunk& chunk, uint64_t offset) {
        uint64_t size = number(offset + 4);
        const std::string_view code(chunk.code, 4);
        if (sizesInTable && code == "ds64") {
            // riff size, data size, sample count (8 bytes each), then a table of 12-byte entries
            const uint64_t entries = file.littleEndian(offset + 32, 4).value_or(0);
            if (size < 28 || entries > (size - 28) / 12)
                return Step::fail(doesNotFit("table is larger than its chunk", chunk.code));
            tableDataSize = file.littleEndian(offset + 16, 8);
            form.end = formEnd(file, start, 8, file.littleEndian(offset + 8, 8).value_or(0));
        }
        if (code == "data" && size == 0xFFFFFFFF)
            size = tableDataSize.value_or(file.size() - offset - 8);
        return formChunk(file, form, chunk, offset, size);
    });
}

// AIFF: big-endian sizes inside the FORM.
Problem aiffProblem(const FileBytes& file, uint64_t start) {
    const Form form{formEnd(file, start, 8, file.bigEndian(start + 4, 4).value_or(0)), "SSND", aiffTables,
                    true};
    return walkChunks(file, start + 12, 8, [&](const Chunk& chunk, uint64_t offset) {
        return formChunk(file, form, chunk, offset, file.bigEndian(offset + 4, 4).value_or(0));
    });
}

// CAF: 64-bit signed sizes after an 8-byte file header; only the audio data chunk may say -1
// (to the end of the file), and then it is the last.
Problem cafProblem(const FileBytes& file, uint64_t start) {
    return walkChunks(file, start + 8, 12, [&](const Chunk& chunk, uint64_t offset) {
        const uint64_t size = file.bigEndian(offset + 4, 8).value_or(0);
        if (size == UINT64_MAX && std::string_view(chunk.code, 4) == "data")
            return Step::stop();
        if (size > file.size() - offset - 12)
            return Step::fail(doesNotFit("chunk runs past the end of the file", chunk.code));
        if (auto problem = tableProblem(file, chunk, offset + 12, size, cafTables, true))
            return Step::fail(std::move(*problem));
        return Step::to(offset + 12 + size);
    });
}

// Wave64: 16-byte GUIDs, 64-bit sizes that count the 24-byte header, chunks aligned to 8 bytes.
Problem wave64Problem(const FileBytes& file, uint64_t start) {
    const uint64_t end = formEnd(file, start, 0, file.littleEndian(start + 16, 8).value_or(0));
    return walkChunks(file, start + 40, 24, [&](const Chunk& chunk, uint64_t offset) {
        const uint64_t size = file.littleEndian(offset + 16, 8).value_or(0);
        if (size < 24 || size > file.size() - offset) {
            if (offset >= end)
                return Step::stop();
            return Step::fail(doesNotFit(size < 24 ? "chunk is smaller than its header"
                                                   : "chunk runs past the end of the file",
                                         chunk.code));
        }
        return Step::to(offset + (size + 7) / 8 * 8);
    });
}

// FLAC: its marker, then metadata blocks with 24-bit lengths up to the one marked last; the frames
// follow. A file without the marker (one that only its name calls FLAC) is not walked at all.
Problem flacProblem(const FileBytes& file, uint64_t start) {
    if (!file.hasTag(start, "fLaC"))
        return "The file is not FLAC: it does not begin with the FLAC marker";
    uint64_t offset = start + 4;
    for (uint64_t count = 0;; ++count) {
        if (count == maximumStructureEntries)
            return tooManyChunks;
        const auto header = file.bigEndian(offset, 4);
        if (!header)
            return "The file is truncated: it ends within its FLAC metadata";
        const uint64_t length = *header & 0xFFFFFF;
        if (length > file.size() - offset - 4)
            return "The file is damaged or truncated: a FLAC metadata block runs past the end of the file";
        offset += 4 + length;
        if (*header & 0x80000000u)
            return std::nullopt;
    }
}

} // namespace

std::optional<std::string> declaredSizeProblem(const FileBytes& file, const ContainerSignature& signature) {
    if (signature.problem)
        return signature.problem;
    switch (signature.container) {
    case AudioContainer::wave:
        return waveProblem(file, signature.start);
    case AudioContainer::wave64:
        return wave64Problem(file, signature.start);
    case AudioContainer::aiff:
        return aiffProblem(file, signature.start);
    case AudioContainer::caf:
        return cafProblem(file, signature.start);
    case AudioContainer::flac:
        return flacProblem(file, signature.start);
    case AudioContainer::mp4:
        return mp4BoxSizeProblem(file, signature.start);
    case AudioContainer::unknown:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace AVFoundation
