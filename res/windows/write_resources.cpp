// Writes what the resource compiler needs from the reader's resources, so that the
// Windows program carries the same icon and strings as the data the Linux one
// shows them from:
//   write_resources FOLDER
// writes FOLDER/main.ico (each icon's 32 x 32 and 16 x 16 16-colour images) and
// FOLDER/generated.rc (the icons by number, the string table).

#include "framework/resource_module.h"
#include "res/reader_resources.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Collects a file's bytes in memory. Wider numbers go out low byte first whatever the machine's
// own order, as icon files require: U16(0x1234) appends 0x34, then 0x12.
class Bytes {
public:
    void U8(std::uint8_t value) { m_bytes.push_back(value); }
    void U16(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void Append(const Bytes& other) {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
    }
    std::size_t Size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& Data() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Rows missing at the bottom and characters missing at the right read as '.', so a picture need
// not be drawn out to its full size. x and y must not be negative.
char PixelAt(const IconImage& image, int x, int y) {
    if (y >= static_cast<int>(image.rows.size())) {
        return '.';
    }
    const std::string row = image.rows[static_cast<std::size_t>(y)];
    return x < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(x)] : '.';
}

// A 4-bit device-independent bitmap of twice the height: the colour rows, then
// the transparency mask, both bottom-up and padded to whole 32-bit words.
Bytes IconBitmap(const IconImage& image) {
    const int size = image.size;
    // Adding 31 before dividing rounds the row's bits up to whole 32-bit words. A row of 16 pixels
    // takes 64 colour bits, so 8 bytes, and 16 mask bits, padded to 4 bytes; a row of 32 takes 16
    // and 4.
    const int colourRowBytes = (size * 4 + 31) / 32 * 4;
    const int maskRowBytes = (size + 31) / 32 * 4;
    Bytes out;
    // The bitmap header, 40 bytes counting this field: width, doubled height, one plane, 4 bits a
    // pixel, no compression, the size of both pixel parts, two unused resolutions and the palette
    // counts. For 32 x 32 the pixel parts take (16 + 4) * 32 = 640 bytes.
    out.U32(40);
    out.U32(static_cast<std::uint32_t>(size));
    out.U32(static_cast<std::uint32_t>(size * 2));
    out.U16(1);
    out.U16(4);
    out.U32(0);
    out.U32(static_cast<std::uint32_t>((colourRowBytes + maskRowBytes) * size));
    out.U32(0);
    out.U32(0);
    out.U32(16);
    out.U32(0);
    for (const std::uint32_t colour : kSystemPalette) {
        // Palette entries are stored as blue, green, red and a zero, so the low byte of a colour
        // must be its blue.
        out.U8(static_cast<std::uint8_t>(colour));
        out.U8(static_cast<std::uint8_t>(colour >> 8));
        out.U8(static_cast<std::uint8_t>(colour >> 16));
        out.U8(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(colourRowBytes), 0);
        for (int x = 0; x < size; ++x) {
            // A pixel without a palette index gets colour 0 here, and its bit in the mask below
            // makes it transparent.
            const std::size_t index = PaletteIndex(PixelAt(image, x, y)).value_or(0);
            // The left pixel of each pair takes the high four bits: indexes 3 and 12 make 0x3C.
            row[static_cast<std::size_t>(x / 2)] |=
                static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        for (const std::uint8_t byte : row) {
            out.U8(byte);
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRowBytes), 0);
        for (int x = 0; x < size; ++x) {
            if (!PaletteIndex(PixelAt(image, x, y))) {
                // The leftmost pixel of eight is the highest bit, so x = 10 sets 0x20 in byte 1.
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        for (const std::uint8_t byte : row) {
            out.U8(byte);
        }
    }
    return out;
}

// Builds the file as a short header, one directory entry for each image and then the images, in
// the same order as their entries.
Bytes IconFile(const IconResource& icon) {
    const Bytes images[] = {IconBitmap(icon.large), IconBitmap(icon.small)};
    const int sizes[] = {icon.large.size, icon.small.size};
    Bytes out;
    out.U16(0);
    out.U16(1);
    out.U16(2);
    // The header's 6 bytes and two entries of 16 put the first image at 38. Each entry must hold
    // the place of its own image, so offset grows only after it is written.
    std::size_t offset = 6 + 2 * 16;
    for (int i = 0; i < 2; ++i) {
        out.U8(static_cast<std::uint8_t>(sizes[i]));
        out.U8(static_cast<std::uint8_t>(sizes[i]));
        out.U8(16);
        out.U8(0);
        out.U16(1);
        out.U16(4);
        out.U32(static_cast<std::uint32_t>(images[i].Size()));
        out.U32(static_cast<std::uint32_t>(offset));
        offset += images[i].Size();
    }
    for (const Bytes& image : images) {
        out.Append(image);
    }
    return out;
}

// A resource script's string: quotes doubled, and nothing else needs escaping in
// our texts.
std::string Quoted(const char* text) {
    // A text such as a"b comes out as "a""b".
    std::string quoted = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        quoted += *c == '"' ? std::string("\"\"") : std::string(1, *c);
    }
    return quoted + '"';
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_resources FOLDER\n");
        // Wrong use gives 2, to tell it from a script that could not be written, which gives 1.
        return 2;
    }
    const std::string folder = argv[1];
    const ResourceModule& module = ReaderResources();
    // The stream creates the file but not the folder, which must exist already.
    std::ofstream script(folder + "/generated.rc");
    for (const IconResource& icon : module.icons) {
        const std::string name = "icon" + std::to_string(icon.id) + ".ico";
        const Bytes file = IconFile(icon);
        // Binary mode keeps Windows from turning each 0x0A byte into two. The temporary stream
        // closes the icon file at the end of the statement.
        std::ofstream(folder + '/' + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.Data().data()),
                   static_cast<std::streamsize>(file.Size()));
        // The script names the icon without the folder, so the resource compiler has to look for
        // it beside the script.
        script << icon.id << " ICON \"" << name << "\"\n";
    }
    script << "STRINGTABLE\nLANGUAGE 0x09, 0x01\nBEGIN\n";
    for (const StringResource& string : module.strings) {
        script << "    " << string.id << ", " << Quoted(string.text) << '\n';
    }
    script << "END\n";
    return script.good() ? 0 : 1;
}
