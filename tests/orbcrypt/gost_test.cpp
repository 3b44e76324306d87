// The cipher, MAC and hash against the known answers: whole and in pieces, in place, and at odd addresses.
#include <gtest/gtest.h>

#include <functional>

#include "orbcrypt/dke.h"
#include "orbcrypt/g28147_cfb.h"
#include "orbcrypt/g28147_ecb.h"
#include "orbcrypt/g28147_hmac.h"
#include "orbcrypt/g28147_ofb.h"
#include "orbcrypt/g34311.h"
#include "tests/common/known_answers.h"

namespace orb {
namespace {

using test::Bytes;
using test::Record;
using test::ToHex;

// Runs the cipher modes, the MAC and the hash on recorded inputs and compares the results with the
// recorded answers. CheckMode encrypts and decrypts through CryptInPieces, into a separate buffer
// and in place; CheckDigests hands the pieces to a function that runs init, update and final. Both
// repeat this for several piece sizes with empty pieces in between, as the result must not depend
// on how the data is cut. Piece trims a size to what is left, so kWhole gives data of up to 1000
// bytes in one go.
constexpr size_t kWhole = 1000;
// Multiples of the 8-byte block, for ECB and CFB. The sizes below also split blocks, with 31 and
// 33 on either side of 32.
const std::vector<size_t> kBlockPieces = {8, 24, 64, kWhole};
const std::vector<size_t> kAnyPieces = {1, 3, 8, 31, 33, 67, kWhole};

/// A copy at an odd address. It ends where its allocation ends, so that a sanitizer sees any overrun.
class Unaligned {
public:
    // The vector's memory starts at an even address, so element 1 has an odd one; element 0 is
    // only padding.
    explicit Unaligned(const Bytes& theBytes) : storage_(theBytes.size() + 1) {
        std::ranges::copy(theBytes, storage_.begin() + 1);
    }
    pel::MutableByteView View() { return pel::MutableByteView(storage_).subspan(1); }
    pel::MutableByteView Piece(size_t theOffset, size_t theSize) {
        // The last piece may be short: 40 bytes in pieces of 24 give 24 and 16. The offset must
        // not exceed the size, or the subtraction wraps.
        return View().subspan(theOffset, std::min(theSize, View().size() - theOffset));
    }

private:
    Bytes storage_;
};

KExt Expand(int theSBox) {
    KExt table;
    ExpandDke(test::SBox(theSBox), table);
    return table;
}

using Crypt = std::function<void(pel::ByteView, pel::MutableByteView)>;
using Start = std::function<Crypt(const Record&, GostDirection, pel::ByteView theKey, const KExt&)>;

std::string CryptInPieces(const Crypt& theCrypt, const Bytes& theInput, size_t thePiece, bool theInPlace) {
    Unaligned input(theInput);
    Unaligned separate{Bytes(theInput.size())};
    // In place, both views cover the same bytes, so input must be read before it is overwritten.
    Unaligned& output = theInPlace ? input : separate;
    for (size_t done = 0; done < theInput.size(); done += thePiece) {
        // An empty call must leave the state as it is, or the next piece comes out wrong.
        theCrypt({}, {});
        theCrypt(input.Piece(done, thePiece), output.Piece(done, thePiece));
    }
    return ToHex(output.View());
}

void CheckMode(const std::string& theKind, const std::vector<size_t>& thePieces, const Start& theStart) {
    for (const Record& known : test::KnownAnswers(theKind)) {
        const KExt table = Expand(known.Number("sbox"));
        Unaligned key(known.Hex("key"));
        for (const size_t piece : thePieces) {
            SCOPED_TRACE(known.name + " in pieces of " + std::to_string(piece));
            for (const bool inPlace : {false, true}) {
                // Contexts are made anew for each run, because the counter and CFB contexts change
                // as they go.
                const Crypt encrypt = theStart(known, GostDirection::kEncrypt, key.View(), table);
                const Crypt decrypt = theStart(known, GostDirection::kDecrypt, key.View(), table);
                EXPECT_EQ(CryptInPieces(encrypt, known.Hex("plain"), piece, inPlace), known.Text("cipher"));
                EXPECT_EQ(CryptInPieces(decrypt, known.Hex("cipher"), piece, inPlace), known.Text("plain"));
            }
        }
    }
}

/// Checks what theDigest(case, table, pieces, output) makes of each case's data, however it is cut.
template <typename Digest>
void CheckDigests(const std::string& theKind, const std::string& theColumn, Digest theDigest) {
    for (const Record& known : test::KnownAnswers(theKind)) {
        Unaligned data(known.Hex("data"));
        for (const size_t piece : kAnyPieces) {
            std::vector<pel::ByteView> pieces;
            for (size_t done = 0; done < data.View().size(); done += piece) {
                pieces.insert(pieces.end(), {data.Piece(done, piece), pel::ByteView()});
            }
            Unaligned output{Bytes(known.Hex(theColumn).size())};
            // Success is shown by returning the output pointer. The expanded table is a temporary
            // that lives until theDigest returns, so it is there from init to final.
            EXPECT_EQ(theDigest(known, Expand(known.Number("sbox")), pieces, output.View()), output.View().data());
            EXPECT_EQ(ToHex(output.View()), known.Text(theColumn)) << known.name << " in pieces of " << piece;
        }
    }
}

TEST(Gost28147, Ecb) {
    CheckMode("ecb", kBlockPieces, [](auto&, auto direction, auto key, auto& table) {
        G28147EcbCtx ctx;
        g28147_ecb_init(ctx, direction, key, table);
        return [ctx](auto input, auto output) { g28147_ecb_crypt(ctx, input, output); };
    });
}

TEST(Gost28147, Counter) {
    CheckMode("cnt", kAnyPieces, [](auto& known, auto, auto key, auto& table) {
        G28147OfbCtx ctx;
        // The start vector is a temporary that is gone after this line, so the context must not
        // keep a view of it. The direction is ignored, as both ways are the same operation.
        g28147_ofb_init(ctx, key, Unaligned(known.Hex("iv")).View(), table);
        return [ctx](auto input, auto output) mutable { g28147_ofb_crypt(ctx, input, output); };
    });
}

TEST(Gost28147, Cfb) {
    CheckMode("cfb", kBlockPieces, [](auto& known, auto direction, auto key, auto& table) {
        G28147CfbCtx ctx;
        g28147_cfb_init(ctx, direction, key, Unaligned(known.Hex("iv")).View(), table);
        return [ctx](auto input, auto output) mutable { g28147_cfb_crypt(ctx, input, output); };
    });
}

TEST(Gost28147, Mac) {
    CheckDigests("mac", "mac", [](auto& known, const KExt& table, auto& pieces, auto output) {
        G28147HmacCtx ctx;
        g28147_hmac_init(ctx, known.Hex("key"), table);
        for (const pel::ByteView piece : pieces) g28147_hmac_update(ctx, piece);
        return g28147_hmac_final(ctx, output);
    });
}

TEST(Gost28147, OneBlockHasNoMac) {
    const KExt table = Expand(1);
    G28147HmacCtx ctx;
    g28147_hmac_init(ctx, Bytes(kGostKeySize, 1), table);
    g28147_hmac_update(ctx, Bytes(8, 2));
    Bytes mac(kGostMacSize);
    // One 8-byte block is too little for a MAC: null comes back and the output stays zero.
    EXPECT_EQ(g28147_hmac_final(ctx, mac), nullptr);
    EXPECT_EQ(ToHex(mac), "00000000");
}

TEST(Gost28147, SBoxEntriesMustBeNibbles) {
    KExt table = Expand(1);
    UnpackedSBox entries{};
    // The first value beyond a nibble sits in the last entry, so a table filled while the entries
    // are being checked would already have changed.
    entries.back() = 16;
    EXPECT_EQ(g28147_expand_sbox(table, entries), nullptr);
    EXPECT_TRUE(table.tables == Expand(1).tables);
}

TEST(Gost34311, Hash) {
    CheckDigests("hash", "digest", [](auto& known, const KExt& table, auto& pieces, auto output) {
        G34311Ctx ctx;
        g34311_init(ctx, Unaligned(known.Hex("start-vector")).View(), table);
        for (const pel::ByteView piece : pieces) g34311_update(ctx, piece);
        return g34311_final(ctx, output);
    });
}

}  // namespace
}  // namespace orb
