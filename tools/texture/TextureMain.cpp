// nerilo-texture: writes the default texture, a 128 x 128 Windows bitmap of 24 bits per pixel.
//
// Usage: nerilo-texture OUTPUT.bmp
//
// Tiles of 16 x 16 pixels over a slow colour wash, each framed by dark grout and carrying a
// light ring, hatched inside on every other tile: straight lines and circles make the slightest
// refraction easy to see. The picture depends on nothing but this code, so the same file comes out
// everywhere.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int Size = 128;
constexpr int Tile = 16;
constexpr double RingRadius = 5.0;

struct Rgb {
    double red;
    double green;
    double blue;
};

Rgb Wash(int x, int y) {
    const double turn = 2.0 * std::numbers::pi / Size;
    return {0.55 + 0.35 * std::sin(x * turn), 0.55 + 0.35 * std::sin(y * turn + 1.0),
            0.60 + 0.30 * std::cos((x + y) * turn / 2.0)};
}

Rgb TexturePixel(int x, int y) {
    const int u = x % Tile;
    const int v = y % Tile;
    const bool isGrout = u == 0 || v == 0;
    if (isGrout)
        return {0.10, 0.12, 0.22};
    Rgb colour = Wash(x, y);
    const bool isDarkTile = ((x / Tile) + (y / Tile)) % 2 == 1;
    const double shade = isDarkTile ? 0.72 : 1.0;
    colour = {colour.red * shade, colour.green * shade, colour.blue * shade};
    const double centre = Tile / 2.0;
    const double distance = std::hypot(u - centre, v - centre);
    const bool onRing = std::abs(distance - RingRadius) < 0.6;
    if (onRing)
        return {0.96, 0.94, 0.86};
    // Fine diagonal hatching inside the light tiles' rings.
    const bool onHatch = !isDarkTile && distance < RingRadius - 1.0 && (u + v) % 3 == 0;
    if (onHatch)
        return {colour.red * 0.6, colour.green * 0.6, colour.blue * 0.6};
    return colour;
}

std::uint8_t Channel(double level) {
    const double clamped = std::fmin(1.0, std::fmax(0.0, level));
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0));
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> BitmapFile() {
    constexpr std::uint32_t headerBytes = 14 + 40;
    constexpr std::uint32_t rowBytes = Size * 3; // already a multiple of 4
    constexpr std::uint32_t pixelBytes = rowBytes * Size;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLittleEndian(out, headerBytes + pixelBytes, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, headerBytes, 4);
    PutLittleEndian(out, 40, 4);   // info header size
    PutLittleEndian(out, Size, 4); // width
    PutLittleEndian(out, Size, 4); // height, positive: rows bottom-up
    PutLittleEndian(out, 1, 2);    // planes
    PutLittleEndian(out, 24, 2);   // bits per pixel
    PutLittleEndian(out, 0, 4);    // no compression
    PutLittleEndian(out, pixelBytes, 4);
    PutLittleEndian(out, 3780, 4); // 96 pixels per inch
    PutLittleEndian(out, 3780, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 0, 4);
    for (int y = Size - 1; y >= 0; --y) {
        for (int x = 0; x < Size; ++x) {
            const Rgb colour = TexturePixel(x, y);
            out.push_back(Channel(colour.blue));
            out.push_back(Channel(colour.green));
            out.push_back(Channel(colour.red));
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nerilo-texture OUTPUT.bmp\n");
        return 2;
    }
    const std::vector<std::uint8_t> file = BitmapFile();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "%s: cannot write the texture\n", argv[1]);
        return 1;
    }
    return 0;
}
