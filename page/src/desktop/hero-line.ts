// The hero line the desktop host shows in place of the page's eyebrow text.
export function desktopHeroLine(platform: unknown): string {
  if (platform === "windows") return "Quillo для Windows · Запись системного звука";
  if (platform === "linux") return "Quillo для Linux · Запись системного звука";
  return "Quillo для Mac";
}
