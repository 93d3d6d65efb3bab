/*
 * Reads a text mesh file into one MeshData. ReadXFile checks the header; a Tokenizer turns the
 * rest into tokens, and XParser walks them by recursive descent with one token of lookahead in
 * current_. Frames pass their combined transform down to nested frames and meshes. Each mesh's
 * positions are transformed as they are read, its faces are fanned into triangles, and these are
 * appended with its materials to the shared data_. Named materials are kept in named_ so that
 * later mesh material lists can refer to them. Every syntax fault throws SyntaxError, which
 * ReadXFile turns into its error text.
 */
#include "platform/gfx/xfile_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/gfx/matrix.h"

namespace platform::gfx {
namespace {

// The only exception ReadXFile catches; others, such as std::bad_alloc from a resize, pass through
// to its caller.
struct SyntaxError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Guid tokens carry no text, and '[' and ']' come out as one-character Name tokens.
enum class TokenKind { Name, Number, String, Open, Close, Guid, End };

struct Token {
  TokenKind kind;
  std::string text;
  // The line the token starts on, for error messages.
  int line;
};

// Splits the text into names, numbers, strings, braces and GUIDs;
// separators (';' and ',') and comments ('//' and '#') are dropped.
class Tokenizer {
 public:
  Tokenizer(std::string_view text, int firstLine) : text_(text), line_(firstLine) {}

  // At the end of the text every call returns End again, so the parser can keep testing current_
  // safely.
  Token Next() {
    SkipBlanks();
    if (pos_ >= text_.size()) return {TokenKind::End, "", line_};
    const char c = text_[pos_];
    if (c == '{') return Single(TokenKind::Open);
    if (c == '}') return Single(TokenKind::Close);
    if (c == '[' || c == ']') {  // array bounds and restrictions of templates
      ++pos_;
      return {TokenKind::Name, std::string(1, c), line_};
    }
    // A GUID's contents are dropped: the parser only ever skips it.
    if (c == '<') {
      const size_t end = text_.find('>', pos_);
      if (end == std::string_view::npos) throw SyntaxError(Where() + "unterminated GUID");
      pos_ = end + 1;
      return {TokenKind::Guid, "", line_};
    }
    // There are no escapes: the string ends at the next quote.
    if (c == '"') {
      const size_t end = text_.find('"', pos_ + 1);
      if (end == std::string_view::npos) throw SyntaxError(Where() + "unterminated string");
      std::string value(text_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
      return {TokenKind::String, value, line_};
    }
    // Gathers loosely (letters, digits, '.', '-', '+'), so "-1.5e+3" is one token; Number()
    // decides whether it is valid, and rejects "1.0f" because the 'f' is left over.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      const size_t start = pos_++;
      while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                     text_[pos_] == '.' || text_[pos_] == '-' || text_[pos_] == '+'))
        ++pos_;
      return {TokenKind::Number, std::string(text_.substr(start, pos_ - start)), line_};
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const size_t start = pos_++;
      while (pos_ < text_.size() &&
             (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' || text_[pos_] == '-' ||
              text_[pos_] == '.'))
        ++pos_;
      return {TokenKind::Name, std::string(text_.substr(start, pos_ - start)), line_};
    }
    // Any other character, a '/' not followed by '/' among them, stops the read.
    throw SyntaxError(Where() + "unexpected character '" + std::string(1, c) + "'");
  }

  std::string Where() const { return "line " + std::to_string(line_) + ": "; }
  // Count() uses this as an upper bound for every count.
  size_t Size() const { return text_.size(); }

 private:
  Token Single(TokenKind kind) {
    ++pos_;
    return {kind, "", line_};
  }
  // Separators count as blanks, so the parser never sees ';' or ','. A comment runs up to the
  // newline, which the next pass counts as a line.
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == ',') {
        ++pos_;
      } else if (c == '#' || (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_;
};

// Each Parse* method runs after OpenObject has consumed the object's '{' and consumes the matching
// '}' itself, leaving current_ on the token after the object.
class XParser {
 public:
  // `text` starts on line 2 of the file (after the header line).
  explicit XParser(std::string_view text) : tokens_(text, 2) { Advance(); }

  // Every top-level item must begin with a Name; top-level meshes get the identity transform.
  MeshData Parse() {
    while (current_.kind != TokenKind::End) {
      if (current_.kind != TokenKind::Name) Fail("a data object was expected");
      ParseObject(Matrix::Identity());
    }
    // A file with meshes but no faces also ends here, because every face of three or more corners
    // adds at least one triangle.
    if (data_.indices.empty()) throw SyntaxError("the file holds no mesh");
    return std::move(data_);
  }

 private:
  void Advance() { current_ = tokens_.Next(); }
  [[noreturn]] void Fail(const std::string& what) const {
    throw SyntaxError("line " + std::to_string(current_.line) + ": " + what);
  }
  void Expect(TokenKind kind, const char* what) {
    if (current_.kind != kind) Fail(std::string("expected ") + what);
    Advance();
  }
  // A finite decimal number, the whole token (an optional sign, digits
  // with an optional fraction and exponent), read alike in every locale.
  double Number() {
    if (current_.kind != TokenKind::Number) Fail("expected a number");
    std::string_view text = current_.text;
    // from_chars takes no leading '+', so one is dropped; "+-1" keeps its '+' and fails.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    double value = 0;
    // from_chars reads the same in every locale and must consume the whole token.
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
      Fail("bad number '" + current_.text + "'");
    Advance();
    return value;
  }
  // A count of things that follow: each takes at least one character, so
  // no count can be larger than the text (nothing is sized on a forged one).
  size_t Count(size_t limit = 10'000'000) {
    // For example, a 100-byte body rejects a count of 500 before anything is sized.
    limit = std::min(limit, tokens_.Size());
    const double value = Number();
    // The cast is checked only after the range test, so it never overflows; a fraction such as 2.5
    // differs from its cast and is rejected.
    if (value < 0 || value > static_cast<double>(limit) || value != static_cast<size_t>(value))
      Fail("bad count");
    return static_cast<size_t>(value);
  }
  float Float() { return static_cast<float>(Number()); }

  // After an object's type: its optional name, the '{' and an optional
  // GUID. Returns the name ("" when it has none).
  std::string OpenObject() {
    std::string name;
    if (current_.kind == TokenKind::Name) {
      name = current_.text;
      Advance();
    }
    Expect(TokenKind::Open, "'{'");
    if (current_.kind == TokenKind::Guid) Advance();
    return name;
  }

  // Name [name] { [guid] body }
  void ParseObject(const Matrix& parentTransform) {
    // The callers have already checked that current_ is a Name.
    const std::string type = current_.text;
    Advance();
    const std::string name = OpenObject();
    if (type == "template") {
      SkipBody();
    } else if (type == "Frame") {
      ParseFrame(parentTransform);
    } else if (type == "Mesh") {
      ParseMesh(parentTransform);
    } else if (type == "Material") {  // declared for meshes to refer to
      // FindMaterial returns the first match, so when two materials share a name the earlier one
      // wins.
      named_.emplace_back(name, ParseMaterialBody());
    } else {
      SkipBody();
    }
  }

  // Skips to the brace that closes the current object.
  void SkipBody() {
    // Starts at depth 1 because the '{' is already consumed; ends after consuming the matching
    // '}'.
    int depth = 1;
    while (depth > 0) {
      if (current_.kind == TokenKind::End) Fail("missing '}'");
      if (current_.kind == TokenKind::Open) ++depth;
      if (current_.kind == TokenKind::Close) --depth;
      Advance();
    }
  }

  void ParseFrame(const Matrix& parentTransform) {
    // Caps the recursion through nested frames at kMaxFrameDepth levels.
    if (++frameDepth_ > kMaxFrameDepth) Fail("frames nested too deeply");
    // The transform comes first in a frame, before its meshes and frames.
    Matrix local = Matrix::Identity();
    while (current_.kind != TokenKind::Close) {
      if (current_.kind == TokenKind::End) Fail("missing '}'");
      // A reference such as "{ name }" in a frame is skipped.
      if (current_.kind == TokenKind::Open) {  // a reference
        SkipReference();
        continue;
      }
      if (current_.kind != TokenKind::Name) Fail("a data object was expected");
      // Reads 16 floats row by row; a second FrameTransformMatrix overwrites the first for the
      // objects that follow it.
      if (current_.text == "FrameTransformMatrix") {
        Advance();
        OpenObject();
        for (auto& row : local.m)
          for (float& value : row) value = Float();
        Expect(TokenKind::Close, "'}'");
        continue;
      }
      // A frame's own transform is put before its parent's combined one, so a mesh three frames
      // deep gets local3 * local2 * local1.
      ParseObject(local * parentTransform);
    }
    Advance();
    --frameDepth_;
  }

  // Only names and GUIDs may stand between the braces.
  void SkipReference() {
    Advance();
    while (current_.kind == TokenKind::Name || current_.kind == TokenKind::Guid) Advance();
    Expect(TokenKind::Close, "'}'");
  }

  void ParseMesh(const Matrix& transform) {
    // Positions are moved into the file's space here, so Append needs no transform for them.
    std::vector<Vec3> positions(Count());
    for (Vec3& p : positions) p = TransformCoord({Float(), Float(), Float()}, transform);
    std::vector<std::vector<uint32_t>> faces(Count());
    for (auto& face : faces) {
      // A face has at most 64 corners; each index is then checked against the positions read.
      face.resize(Count(64));
      if (face.size() < 3) Fail("a face needs three corners");
      for (uint32_t& index : face) {
        index = static_cast<uint32_t>(Count());
        if (index >= positions.size()) Fail("face index out of range");
      }
    }
    std::vector<Vec3> normals;
    std::vector<std::vector<uint32_t>> normalFaces;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> faceMaterials;
    std::vector<MeshMaterial> materials;
    while (current_.kind != TokenKind::Close) {
      if (current_.kind == TokenKind::End) Fail("missing '}'");
      if (current_.kind == TokenKind::Open) {
        SkipReference();
        continue;
      }
      if (current_.kind != TokenKind::Name) Fail("a data object was expected");
      const std::string type = current_.text;
      Advance();
      OpenObject();
      if (type == "MeshNormals") {
        normals.resize(Count());
        for (Vec3& n : normals) n = {Float(), Float(), Float()};
        normalFaces.resize(Count());
        // Normal faces must match the faces one for one and corner for corner, because Append
        // reads normalFaces[f][k] for every corner of face f.
        if (normalFaces.size() != faces.size()) Fail("normal faces do not match the faces");
        for (size_t f = 0; f < normalFaces.size(); ++f) {
          normalFaces[f].resize(Count(64));
          if (normalFaces[f].size() != faces[f].size()) Fail("normal face size does not match");
          for (uint32_t& index : normalFaces[f]) {
            index = static_cast<uint32_t>(Count());
            if (index >= normals.size()) Fail("normal index out of range");
          }
        }
        Expect(TokenKind::Close, "'}'");
      } else if (type == "MeshTextureCoords") {
        uvs.resize(Count());
        // Texture coordinates belong to vertices, so Append indexes them by the same corner
        // indices as positions.
        if (uvs.size() != positions.size()) Fail("texture coordinates do not match the vertices");
        for (Vec2& uv : uvs) uv = {Float(), Float()};
        Expect(TokenKind::Close, "'}'");
      } else if (type == "MeshMaterialList") {
        // Per-face entries may be fewer than the faces (Append gives the rest material 0) or more
        // (the extra ones are ignored).
        const size_t materialCount = Count(4096);
        faceMaterials.resize(Count());
        for (uint32_t& m : faceMaterials) {
          m = static_cast<uint32_t>(Count());
          // Without materials the mesh has only its own default one.
          if (m >= std::max<size_t>(materialCount, 1)) Fail("material index out of range");
        }
        while (current_.kind != TokenKind::Close) {
          if (current_.kind == TokenKind::Open) {
            // A reference to a material declared at the top: look it up.
            Advance();
            const std::string name = current_.text;
            SkipRest();
            materials.push_back(FindMaterial(name));
            continue;
          }
          if (current_.kind != TokenKind::Name || current_.text != "Material") Fail("expected Material");
          Advance();
          const std::string name = OpenObject();
          materials.push_back(ParseMaterialBody());
          // A named material inside a list can also be referred to by later meshes.
          if (!name.empty()) named_.emplace_back(name, materials.back());
        }
        Advance();
        // Inline and referenced materials together must match the declared count.
        if (materialCount != materials.size()) Fail("the material count does not match");
      } else {
        SkipBody();
      }
    }
    Advance();
    Append(positions, faces, normals, normalFaces, uvs, faceMaterials, materials, transform);
  }

  // Does not track nesting: it stops at the first '}'.
  void SkipRest() {
    while (current_.kind != TokenKind::Close) {
      if (current_.kind == TokenKind::End) Fail("missing '}'");
      Advance();
    }
    Advance();
  }

  MeshMaterial FindMaterial(const std::string& name) {
    for (const auto& [known, material] : named_)
      if (known == name) return material;
    // Fail never returns, so no return value is needed after it.
    Fail("unknown material '" + name + "'");
  }

  // After "Material [name] {": face colour RGBA, power, specular RGB,
  // emissive RGB, then an optional TextureFilename.
  MeshMaterial ParseMaterialBody() {
    MeshMaterial result;
    Material& m = result.material;
    m.diffuse = {Float(), Float(), Float(), Float()};
    m.power = Float();
    // Specular and emissive have an alpha of 1; ambient stays all zero.
    m.specular = {Float(), Float(), Float(), 1.0f};
    m.emissive = {Float(), Float(), Float(), 1.0f};
    while (current_.kind != TokenKind::Close) {
      if (current_.kind != TokenKind::Name) Fail("a data object was expected");
      const std::string type = current_.text;
      Advance();
      OpenObject();
      if (type == "TextureFilename" || type == "TextureFileName") {
        if (current_.kind != TokenKind::String) Fail("expected a file name");
        result.textureFile = current_.text;
        Advance();
        Expect(TokenKind::Close, "'}'");
      } else {
        SkipBody();
      }
    }
    Advance();
    return result;
  }

  void Append(const std::vector<Vec3>& positions, const std::vector<std::vector<uint32_t>>& faces,
              const std::vector<Vec3>& normals, const std::vector<std::vector<uint32_t>>& normalFaces,
              const std::vector<Vec2>& uvs, const std::vector<uint32_t>& faceMaterials,
              const std::vector<MeshMaterial>& materials, const Matrix& transform) {
    // Offsets this mesh's per-face indices into the shared list: after 3 earlier materials, face
    // material 1 becomes 4.
    const uint32_t materialBase = static_cast<uint32_t>(data_.materials.size());
    if (materials.empty()) {
      MeshMaterial white;
      white.material.diffuse = {1, 1, 1, 1};
      data_.materials.push_back(white);
    } else {
      data_.materials.insert(data_.materials.end(), materials.begin(), materials.end());
    }
    // Directions move with the frames' rotation and scale only.
    Matrix normalTransform = transform;
    // Clears the translation row so that normals are not shifted along with positions.
    normalTransform.m[3][0] = normalTransform.m[3][1] = normalTransform.m[3][2] = 0;
    for (size_t f = 0; f < faces.size(); ++f) {
      const auto& face = faces[f];
      const uint32_t material = materialBase + (f < faceMaterials.size() ? faceMaterials[f] : 0);
      // Each corner becomes a new vertex, with no sharing between faces; without MeshNormals or
      // texture coordinates, a vertex keeps MeshVertex's defaults.
      auto corner = [&](size_t k) {
        MeshVertex v;
        v.position = positions[face[k]];
        if (!normalFaces.empty()) v.normal = TransformCoord(normals[normalFaces[f][k]], normalTransform);
        if (!uvs.empty()) v.uv = uvs[face[k]];
        data_.vertices.push_back(v);
        return static_cast<uint32_t>(data_.vertices.size() - 1);
      };
      // A fan: corners a, b, c, d give triangles (a, b, c) and (a, c, d), each with one entry in
      // triangleMaterial.
      const uint32_t first = corner(0);
      uint32_t previous = corner(1);
      for (size_t k = 2; k < face.size(); ++k) {
        const uint32_t next = corner(k);
        data_.indices.insert(data_.indices.end(), {first, previous, next});
        data_.triangleMaterial.push_back(material);
        previous = next;
      }
    }
  }

  static constexpr int kMaxFrameDepth = 256;

  Tokenizer tokens_;
  Token current_{TokenKind::End, "", 1};
  int frameDepth_ = 0;
  MeshData data_;
  std::vector<std::pair<std::string, MeshMaterial>> named_;
};

}  // namespace

std::optional<MeshData> ReadXFile(std::string_view text, std::string& error) {
  if (text.substr(0, 3) != "xof") {
    error = "not a mesh file (no xof header)";
    return std::nullopt;
  }
  // In "xof 0303txt 0032" the characters at offsets 8 to 10 are "txt"; text shorter than 12
  // characters yields an empty format and is refused.
  const std::string_view format = text.size() >= 12 ? text.substr(8, 3) : std::string_view{};
  if (format != "txt") {
    error = "only text mesh files are read";
    return std::nullopt;
  }
  try {
    // The header line ("xof 0303txt 0032") is not data: start after it.
    const size_t lineEnd = text.find('\n');
    // A file with no newline gives an empty body, which Parse rejects as holding no mesh.
    const std::string_view body = lineEnd == std::string_view::npos ? std::string_view{} : text.substr(lineEnd + 1);
    XParser parser(body);
    return parser.Parse();
  } catch (const SyntaxError& failure) {
    error = failure.what();
  }
  return std::nullopt;
}

std::optional<MeshData> LoadXFile(const std::string& path, std::string& error) {
  // Read as binary so that the bytes reach the tokenizer unchanged and only '\n' counts lines.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return ReadXFile(text.str(), error);
}

}  // namespace platform::gfx
