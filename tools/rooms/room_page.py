# The background of a room page the stages laid out here share: the wall under its ceiling and
# picture rail, the wall's decor, the pillars at the page edges that meet the next page and the
# skirting, above a floor of the stage's own. floor: the y in pixels where the wall meets the
# floor; ground: the floor's drawing, ending in a line break.
def page(comment, floor, decor_wall, ground):
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="720" height="904" viewBox="0 0 720 904">
  <!-- {comment} -->
  <!-- wall -->
  <rect x="0" y="0" width="720" height="{floor}" fill="#4b4e92"/>
  <rect x="0" y="36" width="720" height="26" fill="#45488a"/>
  <!-- ceiling -->
  <rect x="0" y="0" width="720" height="36" fill="#34366e"/>
  <line x1="0" y1="36" x2="720" y2="36" stroke="#1d1b2e" stroke-width="3"/>
  <rect x="-4" y="62" width="728" height="20" fill="#3a3470" stroke="#1d1b2e" stroke-width="3"/>
{decor_wall}
  <!-- pillars at the page edges, meeting the next page -->
  <rect x="-6" y="36" width="18" height="{floor - 36}" fill="#3a3470" stroke="#1d1b2e" stroke-width="3"/>
  <rect x="708" y="36" width="18" height="{floor - 36}" fill="#3a3470" stroke="#1d1b2e" stroke-width="3"/>
  <!-- skirting -->
  <rect x="-4" y="{floor - 22}" width="728" height="22" fill="#2f3166" stroke="#1d1b2e" stroke-width="3"/>
{ground}</svg>
'''
