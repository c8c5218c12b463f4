/*
 * Packs a save's text into a bzip2 copy and unpacks it again. Both directions form the two paths
 * first, stream in 4096-byte chunks into a ".part" file beside the target, and rename it over the
 * target only once the stream ended well and the file closed without error, so a half-written file
 * never bears the final name. Unpacking also draws the library's working memory from a block cache
 * held by the object, which carries it over from one stream, or one call, to the next.
 */
#include "core/bzip.h"

#include <bzlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/text_helpers.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kChunkSize = 4096;

// The save's two paths; false when a name with its extension does not fit.
bool FormPaths(const char* name, char (&kvs)[CBzip::kPathSize], char (&bz2)[CBzip::kPathSize]) {
    if (name == nullptr) return false;
    const std::size_t length = std::strlen(name);
    // The 4 is the extension, and the terminating zero needs one place more. A name of 255
    // characters gives a path of 259 and passes; one of 256 is refused.
    if (length + 4 >= CBzip::kPathSize) {
        std::printf("can't open [%s.kvs]\n", name);
        std::fprintf(stderr, "reason:the name is too long\n");
        return false;
    }
    FormatIntoString(kvs, sizeof kvs, "%s.kvs", name);
    FormatIntoString(bz2, sizeof bz2, "%s.bz2", name);
    return true;
}

void ReportOpenFailure(const std::string& path) {
    // Taken before the printing below, which may change errno itself. The callers zero errno
    // before they open, so 0 here means the open failed without giving a reason.
    const int error = errno;
    std::printf("can't open [%s]\n", path.c_str());
    std::fprintf(stderr, "reason:%s\n", error != 0 ? std::strerror(error) : "unknown");
}

std::FILE* OpenForReading(const std::string& path) {
    errno = 0;
    std::FILE* file = platform::OpenDataFile(path, "rb");
    if (file == nullptr) ReportOpenFailure(path);
    return file;
}

std::FILE* OpenForWriting(const std::string& path) {
    errno = 0;
    std::FILE* file = platform::OpenDataFile(path, "wb");
    if (file == nullptr) ReportOpenFailure(path);
    return file;
}

// Closes a file that was written; false when anything failed to reach it.
bool CloseWritten(std::FILE* file) {
    // The flush comes first, so that data still in the buffer is tried before the error flag is
    // read; the file is closed whatever that showed.
    const bool ok = std::fflush(file) == 0 && std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

// Compresses everything of `in` into `out` as one bzip2 stream.
bool CompressStream(std::FILE* in, std::FILE* out, int level) {
    int error = BZ_OK;
    BZFILE* stream = BZ2_bzWriteOpen(&error, out, level, 0, 0);
    if (stream == nullptr || error != BZ_OK) {
        std::printf("can't bz2openstream\n");
        if (stream != nullptr) BZ2_bzWriteClose(&error, stream, 1, nullptr, nullptr);
        return false;
    }
    char chunk[kChunkSize];
    bool ok = true;
    for (;;) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, in);
        if (n == 0) break;
        BZ2_bzWrite(&error, stream, chunk, static_cast<int>(n));
        if (error != BZ_OK) {
            ok = false;
            break;
        }
    }
    // fread gives 0 at the end of the file and on a read error alike; only the error flag tells
    // them apart. A text cut short must not pass as a complete stream.
    if (std::ferror(in) != 0) ok = false;
    // With 0 the library finishes the stream here and writes what it still holds, so this call can
    // fail too and its error counts in the result. With 1 the stream is abandoned unfinished.
    BZ2_bzWriteClose(&error, stream, ok ? 0 : 1, nullptr, nullptr);
    return ok && error == BZ_OK;
}

// bzip2's memory for decompressing: the blocks a stream asked for wait in
// the cache for the next stream of the same size (a block of a large
// stream is megabytes, fresh memory costly to map).
void* TakeBlock(void* opaque, int items, int size) {
    if (items <= 0 || size <= 0) return nullptr;
    // Widened before the multiplication, so that the product is not formed in int.
    const std::size_t bytes = static_cast<std::size_t>(items) * static_cast<std::size_t>(size);
    return static_cast<CBzip::BlockCache*>(opaque)->Take(bytes);
}

void GiveBlock(void* opaque, void* block) { static_cast<CBzip::BlockCache*>(opaque)->Give(block); }

// Decompresses every bzip2 stream of `in` (one after another, as the
// bzip2 tool writes them when files are joined) into `out`. False when a
// stream is damaged, ends early, a write fails, or the output would pass
// `budget` bytes (then `overBudget` is set).
bool DecompressStreams(std::FILE* in, std::FILE* out, std::uint64_t budget, bool& overBudget,
                       CBzip::BlockCache& cache) {
    std::uint64_t written = 0;
    char input[kChunkSize];
    char chunk[kChunkSize];
    bz_stream stream{};
    stream.bzalloc = TakeBlock;
    stream.bzfree = GiveBlock;
    stream.opaque = &cache;
    for (;;) {
        // A following stream may begin in the middle of `input`, so the unread position is carried
        // over the init. On the first pass it is null and 0, which makes the loop below read at
        // once.
        char* const nextIn = stream.next_in;
        const unsigned int availableIn = stream.avail_in;
        if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) {
            std::printf("can't bz2openstream\n");
            return false;
        }
        stream.next_in = nextIn;
        stream.avail_in = availableIn;
        int result = BZ_OK;
        while (result == BZ_OK) {
            if (stream.avail_in == 0) {
                const std::size_t n = std::fread(input, 1, sizeof input, in);
                // The file ends, or fails, inside the stream.
                if (n == 0) break;
                stream.next_in = input;
                stream.avail_in = static_cast<unsigned int>(n);
            }
            stream.next_out = chunk;
            stream.avail_out = sizeof chunk;
            result = BZ2_bzDecompress(&stream);
            const std::size_t n = sizeof chunk - stream.avail_out;
            // This goes back to the loop's test: an error ends the loop and is refused after it,
            // while BZ_OK without output means the decompressor needs more input.
            if ((result != BZ_OK && result != BZ_STREAM_END) || n == 0) continue;
            written += n;
            // Tested before the write, so the file never grows past the budget; reaching it
            // exactly is allowed. With a budget of 10000 and full chunks, the totals 4096 and 8192
            // are written and 12288 stops the work.
            overBudget = written > budget;
            if (overBudget || std::fwrite(chunk, 1, n, out) != n) {
                BZ2_bzDecompressEnd(&stream);
                return false;
            }
        }
        BZ2_bzDecompressEnd(&stream);
        // BZ_OK at this point means the input ran out inside the stream, as it does at once for an
        // empty file.
        if (result != BZ_STREAM_END) return false;
        // What follows the stream in the file is the next stream.
        if (stream.avail_in == 0) {
            // Peeks one byte: the end of the file is the normal way out, while any byte is put
            // back and must start another stream, so trailing junk fails the whole file.
            const int c = std::fgetc(in);
            if (c == EOF) return std::ferror(in) == 0;
            std::ungetc(c, in);
        }
    }
}

}  // namespace

CBzip::~CBzip() { loaded_ = 0; }

CBzip::BlockCache::~BlockCache() {
    // Frees the waiting blocks only. DecompressStreams has its own handed back before it returns,
    // by ending each stream it started.
    for (const auto& [bytes, block] : free_) std::free(block);
}

void* CBzip::BlockCache::Take(std::size_t bytes) {
    // Only an exact size matches. The size is noted beside the lent block because the library
    // hands back the pointer alone.
    for (auto it = free_.begin(); it != free_.end(); ++it)
        if (it->first == bytes) {
            void* block = it->second;
            free_.erase(it);
            live_.emplace_back(block, bytes);
            return block;
        }
    void* block = std::malloc(bytes);
    if (block != nullptr) live_.emplace_back(block, bytes);
    return block;
}

void CBzip::BlockCache::Give(void* block) {
    // A pointer that is not on loan, null included, matches nothing and is ignored.
    for (auto it = live_.begin(); it != live_.end(); ++it)
        if (it->first == block) {
            free_.emplace_back(it->second, block);
            live_.erase(it);
            break;
        }
    // A few blocks are kept, the oldest go first.
    while (free_.size() > kKeptBlocks) {
        std::free(free_.front().second);
        free_.erase(free_.begin());
    }
}

bool CBzip::Load() {
    if (loaded_ == 0 && BZ2_bzlibVersion() != nullptr) loaded_ = 1;
    return loaded_ != 0;
}

// The library accepts 1 to 9 only, so 0 becomes 1 and 12 becomes 9.
void CBzip::SetLevel(std::int32_t level) { level_ = level < 1 ? 1 : level > 9 ? 9 : level; }

bool CBzip::Compress(const char* name) {
    char kvs[kPathSize];
    char bz2[kPathSize];
    if (!FormPaths(name, kvs, bz2)) return false;
    if (IsFileNotOlder(bz2, kvs)) return true;

    std::FILE* in = OpenForReading(kvs);
    if (in == nullptr) return false;
    const std::string temporary = std::string(bz2) + ".part";
    std::FILE* out = OpenForWriting(temporary);
    if (out == nullptr) {
        std::fclose(in);
        return false;
    }
    bool ok = CompressStream(in, out, level_);
    std::fclose(in);
    // The call stands left of && so that the file is closed even after a failed stream, and before
    // it is renamed or removed.
    ok = CloseWritten(out) && ok;
    if (ok) ok = platform::RenameDataFile(temporary, bz2);
    if (!ok) {
        std::printf("can't write [%s]\n", bz2);
        platform::RemoveDataFile(temporary);
    }
    return ok;
}

bool CBzip::Decompress(const char* name) {
    char kvs[kPathSize];
    char bz2[kPathSize];
    if (!FormPaths(name, kvs, bz2)) return false;

    std::FILE* in = OpenForReading(bz2);
    if (in == nullptr) {
        std::printf("can't bz2openstream\n");
        return false;
    }
    const std::string temporary = std::string(kvs) + ".part";
    std::FILE* out = OpenForWriting(temporary);
    if (out == nullptr) {
        std::fclose(in);
        return false;
    }
    bool overBudget = false;
    bool ok = DecompressStreams(in, out, outputBudget_, overBudget, cache_);
    std::fclose(in);
    ok = CloseWritten(out) && ok;
    if (ok) ok = platform::RenameDataFile(temporary, kvs);
    if (overBudget)
        std::printf("can't decompress [%s]: it unpacks to more than %llu bytes\n", bz2,
                    static_cast<unsigned long long>(outputBudget_));
    if (!ok) {
        std::printf("can't decompress [%s]: %s and %s are left as they were\n", bz2, bz2, kvs);
        platform::RemoveDataFile(temporary);
        return false;
    }
    // Comes last: until the text stands under its final name, the .bz2 must survive for another
    // try.
    platform::RemoveDataFile(bz2);
    return true;
}

bool IsFileNotOlder(const char* first, const char* second) {
    if (first == nullptr || second == nullptr) return false;
    auto a = platform::GetDataFileTime(first);
    auto b = platform::GetDataFileTime(second);
    // A file without a time makes this false, so Compress does its work instead of skipping it.
    return a && b && *a >= *b;
}
